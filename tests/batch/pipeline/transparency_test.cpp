/*
 * Checks that transparency survives rescaling without colour leaking in from the hidden pixels.
 * White shapes on transparent black go through the resampler directly and through a whole PNG run,
 * where visible pixels must stay white. Masked GIF and XPM pictures go through `RescaleOne` and
 * must keep their shape with no trace of the mask colour. The last test checks the alpha level at
 * which `PrepareForFormat` turns a pixel into mask.
 */
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include <wx/palette.h>

#include "batch/pipeline/format_preparation.h"
#include "batch/resample/high_quality_rescale.h"
#include "tests/support/one_file.h"
#include "tests/support/test_images.h"

namespace {

// A white square on a fully transparent black background.
wxImage WhiteSquareOnTransparentBlack(int size, int square)
{
    wxImage image(size, size, true);
    image.SetAlpha();
    // For 30 and 13 this is 8, so the square covers 8 to 20, with 8 clear pixels before it and 9
    // after.
    const int from = (size - square) / 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const bool inside = x >= from && x < from + square && y >= from && y < from + square;
            image.SetRGB(x, y, inside ? 255 : 0, inside ? 255 : 0, inside ? 255 : 0);
            image.SetAlpha(x, y, inside ? 255 : 0);
        }
    return image;
}

// Every pixel that shows at all shows white: no dark fringe.
void ExpectWhiteWhereverVisible(const wxImage& image, const char* what)
{
    // A failure here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(image.HasAlpha()) << what;
    // Counted because a fully transparent result would otherwise pass without a single pixel being
    // checked.
    int visible = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetAlpha(x, y) > 0) {
                ++visible;
                EXPECT_TRUE(PixelNear(image, x, y, {255, 255, 255}, 2))
                    << what << ": dark fringe at " << x << "," << y << " alpha "
                    << int(image.GetAlpha(x, y)) << " red " << int(image.GetRed(x, y));
            }
    EXPECT_GT(visible, 0) << what;
}

}  // namespace

// The resampler weights colours by alpha with every filter, shrinking and
// enlarging: the black under the transparency never darkens the white.
TEST(AlphaEdges, ResamplingWeightsColoursByAlpha)
{
    // The source is 30 x 30, so the cases shrink to a third, enlarge by half, and do both at once,
    // one in each direction.
    const struct {
        const char* what;
        int width, height;
    } cases[] = {{"down", 10, 10}, {"up", 45, 45}, {"down and up", 10, 45}};
    for (const KernelName& row : KernelNames())
        for (const auto& c : cases)
            ExpectWhiteWhereverVisible(
                RescaledHighQuality(WhiteSquareOnTransparentBlack(30, 13),
                                    {c.width, c.height}, {row.kernel}),
                (std::string(row.name) + " " + c.what).c_str());
}

TEST(AlphaEdges, RescaledPngKeepsWhiteEdges)
{
    TempDir dir;
    const wxString in = dir.MakeSubdir("in");
    const wxString out = dir.MakeSubdir("out");
    ASSERT_TRUE(WhiteSquareOnTransparentBlack(30, 13).SaveFile(in + "/shape.png", wxBITMAP_TYPE_PNG));
    wxString problem;
    ASSERT_EQ(RescaleOne(in + "/shape.png", BatchRequest{in, out, 33, 33, SizeMode::Percentage},
                          problem),
              FileOutcome::Written)
        << problem;
    wxImage result;
    ASSERT_TRUE(result.LoadFile(out + "/shape.png"));
    // 33% of 30 is 9.9, which is rounded to 10.
    EXPECT_EQ(result.GetSize(), wxSize(10, 10));
    ExpectWhiteWhereverVisible(result, "png");
}

namespace {

constexpr Rgb kMaskColour{255, 0, 255};

// A 60 x 60 picture with a mask: transparent around a 30 x 30 square of 225
// light shades, which blend into more than a GIF's 256 colours when
// rescaled. Any blend with a mask colour (the toolkit picks pink for a GIF,
// near black for an XPM) is darker in red or green, or off in blue.
wxImage MaskedSquare()
{
    wxImage image(60, 60);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
            // Inside, red and green each take 15 steps of 8, from 130 to 242, and the integer
            // division gives each step two pixels: 15 * 15 = 225 shades. Blue stays at 120, which
            // makes a blend with the mask colour easy to spot.
            const bool inside = x >= 15 && x < 45 && y >= 15 && y < 45;
            if (inside)
                image.SetRGB(x, y, 130 + (x - 15) / 2 * 8, 130 + (y - 15) / 2 * 8, 120);
            else
                image.SetRGB(x, y, kMaskColour.r, kMaskColour.g, kMaskColour.b);
        }
    image.SetMaskColour(kMaskColour.r, kMaskColour.g, kMaskColour.b);
    return image;
}

void WriteMasked(const wxString& path, wxBitmapType type)
{
    wxImage image = MaskedSquare();
    if (type == wxBITMAP_TYPE_GIF) {
        // Few enough colours for an exact palette of the fixture itself.
        wxImageHistogram histogram;
        // The histogram has one entry for each colour, its key packed with red in the top byte,
        // then green, then blue.
        image.ComputeHistogram(histogram);
        std::vector<unsigned char> r, g, b;
        for (const auto& entry : histogram) {
            r.push_back(entry.first >> 16);
            g.push_back((entry.first >> 8) & 0xff);
            b.push_back(entry.first & 0xff);
        }
        // 225 shades and the mask colour make 226 entries, which fit into a GIF palette, so the
        // source itself is saved without merging colours.
        ASSERT_LE(r.size(), 256u);
        image.SetPalette(wxPalette(static_cast<int>(r.size()), r.data(), g.data(), b.data()));
    }
    ASSERT_TRUE(image.SaveFile(path, type)) << path;
}

struct MaskCase {
    const char* fileName;
    wxBitmapType type;
};

class MaskTest : public testing::TestWithParam<MaskCase> {};

}  // namespace

TEST_P(MaskTest, TransparentAreaStaysTransparentWithNoMaskColouredFringe)
{
    const MaskCase& c = GetParam();
    TempDir dir;
    const wxString in = dir.MakeSubdir("in");
    const wxString out = dir.MakeSubdir("out");
    WriteMasked(in + "/" + c.fileName, c.type);

    wxString problem;
    // 70% of 60 gives the 42 x 42 expected below.
    ASSERT_EQ(RescaleOne(in + "/" + c.fileName, BatchRequest{in, out, 70, 70, SizeMode::Percentage},
                          problem),
              FileOutcome::Written)
        << problem;
    wxImage result;
    ASSERT_TRUE(result.LoadFile(out + "/" + c.fileName));
    ASSERT_EQ(result.GetSize(), wxSize(42, 42));
    ASSERT_TRUE(result.HasMask());

    for (int y = 0; y < 42; ++y)
        for (int x = 0; x < 42; ++x) {
            // At 70% the square's edges, 15 and 45, fall at 10.5 and 31.5. Pixels from 12 to 29
            // must show and those below 9 or from 33 on must not; the few between may go either
            // way, as the kernel blends there.
            const bool wellInside = x >= 12 && x < 30 && y >= 12 && y < 30;
            const bool wellOutside = x < 9 || x >= 33 || y < 9 || y >= 33;
            const bool transparent = result.IsTransparent(x, y);
            if (wellInside) {
                EXPECT_FALSE(transparent) << "hole inside at " << x << "," << y;
            }
            if (wellOutside) {
                EXPECT_TRUE(transparent) << "visible outside at " << x << "," << y;
            }
            if (!transparent) {
                // The limits are the darkest shade, 130, less 15, and blue 120 give or take 15.
                // Half a blend of the darkest shade with pink has green 65 and blue 187, so it
                // fails on both.
                EXPECT_TRUE(result.GetRed(x, y) >= 115 && result.GetGreen(x, y) >= 115 &&
                            std::abs(result.GetBlue(x, y) - 120) <= 15)
                    << "mask-coloured fringe at " << x << "," << y;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(MaskFormats, MaskTest,
                         testing::Values(MaskCase{"sprite.gif", wxBITMAP_TYPE_GIF},
                                         MaskCase{"sprite.xpm", wxBITMAP_TYPE_XPM}),
                         [](const testing::TestParamInfo<MaskCase>& info) {
                             // Drops the seven characters of `sprite.` and leaves `gif` or `xpm`,
                             // since a test name may not contain a dot. A new file name needs a
                             // prefix of the same length.
                             return std::string(info.param.fileName).substr(7);
                         });

TEST(MaskThreshold, PixelsLessThanHalfOpaqueBecomeTheMask)
{
    // The picture is made anew for each type because `PrepareForFormat` changes it in place.
    for (wxBitmapType type : {wxBITMAP_TYPE_GIF, wxBITMAP_TYPE_XPM}) {
        wxImage image = MakeTestImage(256, 4);
        image.SetAlpha();
        // Each column's alpha equals its x, so one row covers the values from 0 to 255 and shows
        // the exact limit: 127 becomes mask, 128 stays visible.
        for (int x = 0; x < 256; ++x)
            for (int y = 0; y < 4; ++y)
                image.SetAlpha(x, y, static_cast<unsigned char>(x));
        PrepareForFormat(image, type);
        EXPECT_FALSE(image.HasAlpha());
        ASSERT_TRUE(image.HasMask());
        for (int x = 0; x < 256; ++x)
            EXPECT_EQ(image.IsTransparent(x, 1), x < 128) << "alpha " << x << ", type " << type;
    }
}
