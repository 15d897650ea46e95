// The WebP handler hands over exactly the pixels libwebp decodes, and
// encodes exactly the image's own rows, whatever the size and alpha.

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <webp/decode.h>
#include <webp/demux.h>
#include <webp/encode.h>
#include <wx/mstream.h>

#include "batch/formats/interleaved_pixels.h"
#include "batch/formats/webp/webp_handler.h"
#include "tests/support/test_images.h"

namespace {

// Encodes the rows through libwebp's one-call functions, lossy at quality 80 or lossless, with
// alpha only where the image has it. The stride is given in bytes, so a 17-pixel row is 51 bytes
// as RGB and 68 as RGBA, with no padding between rows.
Bytes Encode(const wxImage& image, bool lossless)
{
    const bool alpha = image.HasAlpha();
    const Bytes pixels = InterleavedPixels(image, alpha);
    const int w = image.GetWidth();
    const int h = image.GetHeight();
    uint8_t* out = nullptr;
    size_t size = 0;
    if (lossless)
        size = alpha ? WebPEncodeLosslessRGBA(pixels.data(), w, h, 4 * w, &out)
                     : WebPEncodeLosslessRGB(pixels.data(), w, h, 3 * w, &out);
    else
        size = alpha ? WebPEncodeRGBA(pixels.data(), w, h, 4 * w, 80, &out)
                     : WebPEncodeRGB(pixels.data(), w, h, 3 * w, 80, &out);
    // libwebp allocates the output, so it is copied before WebPFree. If encoding fails, `out` is
    // null and `size` 0, which gives an empty result.
    Bytes file(out, out + size);
    WebPFree(out);
    return file;
}

// libwebp's own RGBA decode, at `size` when it is given.
Bytes ReferenceRgba(const Bytes& file, wxSize size)
{
    WebPDecoderConfig config;
    WebPInitDecoderConfig(&config);
    // wxDefaultSize is -1 x -1, which is no size to scale to, so the scaler is switched on only
    // for a real size.
    if (size != wxDefaultSize) {
        config.options.use_scaling = 1;
        config.options.scaled_width = size.x;
        config.options.scaled_height = size.y;
    }
    config.output.colorspace = MODE_RGBA;
    EXPECT_EQ(WebPDecode(file.data(), file.size(), &config), VP8_STATUS_OK);
    const WebPRGBABuffer& rgba = config.output.u.RGBA;
    // The decoder allocated this buffer itself, so the pixels must be copied out before
    // WebPFreeDecBuffer releases it. At 37 x 19 they are 4 * 37 * 19 = 2812 bytes.
    Bytes pixels(rgba.rgba, rgba.rgba + rgba.size);
    WebPFreeDecBuffer(&config.output);
    return pixels;
}

// wxImage holds colour and alpha in separate arrays while the reference interleaves them, so pixel
// i is at 3 * i, i and 4 * i respectively. For an opaque image the reference's alpha byte is
// ignored. A failed ASSERT leaves only this helper, not the test that called it.
void ExpectSamePixels(const wxImage& image, const Bytes& rgba, bool alpha)
{
    ASSERT_TRUE(image.IsOk());
    ASSERT_EQ(image.HasAlpha(), alpha);
    const size_t count = static_cast<size_t>(image.GetWidth()) * image.GetHeight();
    ASSERT_EQ(rgba.size(), 4 * count);
    // Differences are counted and reported once, not pixel by pixel. A pixel wrong in both colour
    // and alpha counts twice.
    size_t differing = 0;
    for (size_t i = 0; i < count; ++i) {
        differing += std::memcmp(image.GetData() + 3 * i, &rgba[4 * i], 3) != 0;
        if (alpha)
            differing += image.GetAlpha()[i] != rgba[4 * i + 3];
    }
    EXPECT_EQ(differing, 0u);
}

struct StillCase {
    const char* name;
    wxSize size;
    bool alpha;
    bool lossless;
    // The size asked for on loading; wxDefaultSize for the picture's own.
    wxSize decodeSize;
};

// Odd widths make RGB rows that are no multiple of four bytes, so a mistaken row padding would
// shift the pixels. The scaled cases cover an uneven ratio (301 to 37) and an exact eighth (64 to
// 8).
const StillCase kStills[] = {
    {"OnePixelWithAlpha", {1, 1}, true, false, wxDefaultSize},
    {"OddOpaque", {17, 9}, false, false, wxDefaultSize},
    {"OddLosslessWithAlpha", {17, 9}, true, true, wxDefaultSize},
    {"TallNarrowWithAlpha", {3, 250}, true, false, wxDefaultSize},
    {"ScaledWithAlpha", {301, 157}, true, false, {37, 19}},
    {"ScaledOpaque", {64, 48}, false, false, {8, 6}},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StillCase.
void PrintTo(const StillCase& c, std::ostream* os)
{
    *os << c.name;
}

class WebpStill : public testing::TestWithParam<StillCase> {};

TEST_P(WebpStill, LoadsLibwebpsOwnPixels)
{
    const StillCase& c = GetParam();
    const Bytes file = Encode(MakeTestImage(c.size.x, c.size.y, c.alpha), c.lossless);
    const wxSize shown = c.decodeSize == wxDefaultSize ? c.size : c.decodeSize;

    std::vector<wxImage> frames;
    ASSERT_TRUE(WebpHandler().LoadFrames(file, frames, c.decodeSize));
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].GetSize(), shown);
    // The reference gets `decodeSize`, not `shown`, so that the unscaled cases leave libwebp's
    // scaler off.
    ExpectSamePixels(frames[0], ReferenceRgba(file, c.decodeSize), c.alpha);

    // The stream route takes no size here, so even the scaled cases must come back at full size.
    wxMemoryInputStream stream(file.data(), file.size());
    wxImage loaded;
    ASSERT_TRUE(WebpHandler().LoadFile(&loaded, stream));
    ExpectSamePixels(loaded, ReferenceRgba(file, wxDefaultSize), c.alpha);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WebpStill, testing::ValuesIn(kStills),
                         [](const testing::TestParamInfo<StillCase>& info) {
                             return std::string(info.param.name);
                         });

// What libwebp writes for the same rows handed over one by one.
Bytes ReferenceLossy(const wxImage& image)
{
    WebPConfig config;
    WebPConfigInit(&config);
    config.quality = kDefaultWebpQuality;
    config.method = kWebpLossyMethod;
    WebPPicture picture;
    WebPPictureInit(&picture);
    picture.width = image.GetWidth();
    picture.height = image.GetHeight();
    const Bytes rgb = InterleavedPixels(image, false);
    // The import reads the picture's width and height, so both must be set before it.
    EXPECT_TRUE(WebPPictureImportRGB(&picture, rgb.data(), 3 * picture.width));
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    EXPECT_TRUE(WebPEncode(&config, &picture));
    // The writer owns the encoded bytes, so they are copied before it is cleared.
    Bytes file(writer.mem, writer.mem + writer.size);
    WebPPictureFree(&picture);
    WebPMemoryWriterClear(&writer);
    return file;
}

TEST(WebpSave, AnOpaqueImageIsEncodedFromItsOwnRows)
{
    for (const wxSize size : {wxSize(1, 1), wxSize(17, 9), wxSize(3, 250), wxSize(301, 157)}) {
        SCOPED_TRACE(testing::Message() << size.x << " x " << size.y);
        wxImage image = MakeTestImage(size.x, size.y);
        wxMemoryOutputStream out;
        ASSERT_TRUE(WebpHandler().SaveFile(&image, out));
        Bytes file(out.GetLength());
        out.CopyTo(file.data(), file.size());
        // Whole files are compared, so a different quality, method or extra chunk would fail as
        // surely as a wrong row.
        EXPECT_EQ(file, ReferenceLossy(image));
    }
}

TEST(WebpAnimation, FramesFromBytesInMemoryAreTheComposedCanvases)
{
    wxMemoryOutputStream out;
    ASSERT_TRUE(WebpHandler().SaveAnimation(MakeTimedFrames(31, 7, 8), out));
    Bytes file(out.GetLength());
    out.CopyTo(file.data(), file.size());

    std::vector<wxImage> frames;
    ASSERT_TRUE(WebpHandler().LoadFrames(file, frames));
    ASSERT_EQ(frames.size(), 3u);

    WebPAnimDecoderOptions options;
    WebPAnimDecoderOptionsInit(&options);
    options.color_mode = MODE_RGBA;
    // WebPData only points at the bytes, so `file` must outlive the decoder.
    const WebPData data{file.data(), file.size()};
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    ASSERT_NE(decoder, nullptr);
    for (const wxImage& frame : frames) {
        uint8_t* canvas = nullptr;
        int timestamp = 0;
        ASSERT_TRUE(WebPAnimDecoderGetNext(decoder, &canvas, &timestamp));
        EXPECT_EQ(frame.GetSize(), wxSize(31, 7));
        // The canvas belongs to the decoder and is overwritten by the next call, so its 4 * 31 * 7
        // = 868 bytes are copied for each comparison. Frames are expected to carry alpha.
        ExpectSamePixels(frame, Bytes(canvas, canvas + 4 * 31 * 7), true);
    }
    WebPAnimDecoderDelete(decoder);
}

}  // namespace
