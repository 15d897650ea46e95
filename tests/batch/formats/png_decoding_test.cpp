/*
 * Compares DecodeCommonPng with the PNG reader of wxWidgets, called the toolkit here. Each case
 * encodes a generated picture with certain options, loads the file through wxImage for reference
 * and then tries the quick decoder. The decoder must either give exactly the same image or return
 * false and leave its output image unset, so that the caller can turn to the toolkit. A last test
 * damages a good file in several ways and expects a refusal each time.
 */
#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include <wx/mstream.h>

#include "batch/formats/png/png_decoding.h"

namespace {

// libpng's filter choices, as wxIMAGE_OPTION_PNG_FILTER takes them.
constexpr int kFilterNone = 0x08;
constexpr int kFilterSub = 0x10;
constexpr int kFilterUp = 0x20;
constexpr int kFilterAverage = 0x40;
constexpr int kFilterPaeth = 0x80;

// Large enough for the encoder to split the data over several chunks, odd
// sides so rows do not end on round numbers; noise over gradients, so every
// filter has work to do.
wxImage Picture(bool withAlpha)
{
    // 211 pixels make a row of 633 bytes in RGB or 844 with alpha.
    const int width = 211;
    const int height = 157;
    wxImage image(width, height, false);
    unsigned char* rgb = image.GetData();
    uint32_t noise = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // A fixed seed and wrapping 32-bit arithmetic give the same picture on every run. The
            // top bits are used because the low bits of such a generator repeat quickly: 0 to 15
            // is added to red, 0 to 7 to green, and blue is noise alone.
            noise = noise * 1103515245 + 12345;
            *rgb++ = static_cast<unsigned char>(x + (noise >> 28));
            *rgb++ = static_cast<unsigned char>(y * 2 + (noise >> 29));
            *rgb++ = static_cast<unsigned char>(noise >> 24);
        }
    if (withAlpha) {
        // SetAlpha without data leaves the new channel unfilled, so the loop gives every pixel a
        // value. It runs through 0 to 255, so the picture is neither all opaque nor only on and
        // off.
        image.SetAlpha();
        for (int i = 0; i < width * height; ++i)
            image.GetAlpha()[i] = static_cast<unsigned char>(i % 256);
    }
    return image;
}

// Saves the picture after `adjust` has set options or changed pixels. Copies of a wxImage share
// their pixels, and writing through GetAlpha does not separate them, so the picture passed in
// should be one that nothing else uses.
Bytes PngOf(wxImage image, const std::function<void(wxImage&)>& adjust)
{
    adjust(image);
    wxMemoryOutputStream stream;
    EXPECT_TRUE(image.SaveFile(stream, wxBITMAP_TYPE_PNG));
    Bytes bytes(stream.GetLength());
    stream.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

void ExpectSameImage(const wxImage& fast, const wxImage& toolkit)
{
    // The sizes have to agree before the comparison goes on, since memcmp reads the same number of
    // bytes from both images.
    ASSERT_EQ(fast.GetSize(), toolkit.GetSize());
    const size_t pixels = size_t(fast.GetWidth()) * fast.GetHeight();
    EXPECT_EQ(std::memcmp(fast.GetData(), toolkit.GetData(), 3 * pixels), 0);
    ASSERT_EQ(fast.HasAlpha(), toolkit.HasAlpha());
    if (fast.HasAlpha()) {
        EXPECT_EQ(std::memcmp(fast.GetAlpha(), toolkit.GetAlpha(), pixels), 0);
    }
    EXPECT_EQ(fast.HasMask(), toolkit.HasMask());
    EXPECT_EQ(fast.GetType(), toolkit.GetType());
    // GetOption gives an empty string for an option that is not set, so this also fails when only
    // one image has a resolution.
    for (const wxString& option : {wxIMAGE_OPTION_RESOLUTIONX, wxIMAGE_OPTION_RESOLUTIONY,
                                  wxIMAGE_OPTION_RESOLUTIONUNIT})
        EXPECT_EQ(fast.GetOption(option), toolkit.GetOption(option)) << option;
}

// One kind of PNG: the picture, what is done to it before saving, and whether the quick decoder is
// expected to take it. The name becomes part of the test's name, so it has no spaces.
struct PngCase {
    const char* name;
    bool withAlpha;
    std::function<void(wxImage&)> adjust;
    bool decodedQuickly;  // otherwise left to the toolkit
};

class PngDecodingTest : public testing::TestWithParam<PngCase> {};

}  // namespace

TEST_P(PngDecodingTest, GivesTheToolkitsImageOrLeavesTheFileToIt)
{
    const PngCase& c = GetParam();
    const Bytes file = PngOf(Picture(c.withAlpha), c.adjust);

    wxImage toolkit;
    wxMemoryInputStream stream(file.data(), file.size());
    // Loading here first proves the file is valid, so a refusal below is due to its kind and not
    // to damage.
    ASSERT_TRUE(toolkit.LoadFile(stream, wxBITMAP_TYPE_PNG));

    wxImage fast;
    ASSERT_EQ(DecodeCommonPng(file, fast), c.decodedQuickly);
    if (c.decodedQuickly)
        ExpectSameImage(fast, toolkit);
    else
        EXPECT_FALSE(fast.IsOk());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PngDecodingTest,
    testing::Values(
        PngCase{"RgbEachFilterChosenFreely", false, [](wxImage&) {}, true},
        PngCase{"RgbNone", false, [](wxImage& i) { i.SetOption(wxIMAGE_OPTION_PNG_FILTER, kFilterNone); }, true},
        PngCase{"RgbSub", false, [](wxImage& i) { i.SetOption(wxIMAGE_OPTION_PNG_FILTER, kFilterSub); }, true},
        PngCase{"RgbUp", false, [](wxImage& i) { i.SetOption(wxIMAGE_OPTION_PNG_FILTER, kFilterUp); }, true},
        PngCase{"RgbAverage", false, [](wxImage& i) { i.SetOption(wxIMAGE_OPTION_PNG_FILTER, kFilterAverage); }, true},
        PngCase{"RgbPaeth", false, [](wxImage& i) { i.SetOption(wxIMAGE_OPTION_PNG_FILTER, kFilterPaeth); }, true},
        PngCase{"AlphaSub", true, [](wxImage& i) { i.SetOption(wxIMAGE_OPTION_PNG_FILTER, kFilterSub); }, true},
        PngCase{"AlphaAverage", true, [](wxImage& i) { i.SetOption(wxIMAGE_OPTION_PNG_FILTER, kFilterAverage); }, true},
        PngCase{"AlphaPaeth", true, [](wxImage& i) { i.SetOption(wxIMAGE_OPTION_PNG_FILTER, kFilterPaeth); }, true},
        // Every pixel opaque: the toolkit keeps no alpha channel.
        PngCase{"AlphaAllOpaque", true, [](wxImage& i) { std::memset(i.GetAlpha(), 255, i.GetWidth() * i.GetHeight()); }, true},
        PngCase{"ResolutionInInches", false,
                [](wxImage& i) {
                    i.SetOption(wxIMAGE_OPTION_RESOLUTIONUNIT, wxIMAGE_RESOLUTION_INCHES);
                    i.SetOption(wxIMAGE_OPTION_RESOLUTION, 300);
                },
                true},
        // Only fully opaque and fully transparent pixels: the toolkit makes a mask.
        PngCase{"AlphaOnlyOnOrOff", true,
                [](wxImage& i) {
                    // Pixels 0, 3, 6 and so on become transparent and the rest opaque, with
                    // nothing in between.
                    for (int k = 0; k < i.GetWidth() * i.GetHeight(); ++k)
                        i.GetAlpha()[k] = k % 3 ? 255 : 0;
                },
                false},
        PngCase{"Grey", false, [](wxImage& i) { i.SetOption(wxIMAGE_OPTION_PNG_FORMAT, wxPNG_TYPE_GREY); }, false},
        PngCase{"SixteenBits", false, [](wxImage& i) { i.SetOption(wxIMAGE_OPTION_PNG_BITDEPTH, 16); }, false},
        PngCase{"Palette", false,
                [](wxImage& i) {
                    // Cropping to the top left 8 x 8 pixels leaves at most 64 colours, which fit a
                    // palette of 256; the whole noisy picture has far more.
                    i = i.Size(wxSize(8, 8), wxPoint());
                    i.SetOption(wxIMAGE_OPTION_PNG_FORMAT, wxPNG_TYPE_PALETTE);
                },
                false}),
    [](const testing::TestParamInfo<PngCase>& info) { return std::string(info.param.name); });

TEST(PngDecoding, LeavesADamagedFileToTheToolkit)
{
    const Bytes file = PngOf(Picture(false), [](wxImage&) {});
    struct Damage {
        const char* what;
        std::function<void(Bytes&)> apply;
    };
    // Cutting 20 bytes removes the 12-byte end chunk and 8 bytes of the chunk before it: its
    // checksum and its last 4 bytes of data. Keeping 20 bytes leaves the 8-byte signature, the
    // header chunk's length and type, and the width, but no height.
    const Damage damages[] = {
        {"a byte of the image data changed", [](Bytes& b) { b[b.size() / 2] ^= 0x40; }},
        {"cut short", [](Bytes& b) { b.resize(b.size() - 20); }},
        {"cut within the header", [](Bytes& b) { b.resize(20); }},
        {"empty", [](Bytes& b) { b.clear(); }},
    };
    for (const Damage& damage : damages) {
        // Each kind of damage starts from the intact file, so they do not add up.
        Bytes damaged = file;
        damage.apply(damaged);
        wxImage image;
        EXPECT_FALSE(DecodeCommonPng(damaged, image)) << damage.what;
        EXPECT_FALSE(image.IsOk()) << damage.what;
    }
}
