/*
 * Checks that rescaling a JPEG turns its pixels upright as its EXIF orientation asks, and that
 * sizes are meant for the picture as seen. WriteStoredPhoto builds the input backwards: for each
 * stored pixel ShownAt gives the place where it is seen, QuarterColour gives the colour due there,
 * and exiftool then adds the tag. The tests run RescaleOne on that file and read the result back.
 * If the turn were left out or wrong, the coloured quarters would land in the wrong places or the
 * size would come out swapped.
 */
#include <gtest/gtest.h>

#include "tests/support/external_tools.h"
#include "tests/support/one_file.h"
#include "tests/support/test_images.h"

namespace {

constexpr int kWidth = 64;   // as seen
constexpr int kHeight = 32;

// The four quarters of the picture as it is seen, in distinct colours.
constexpr Rgb kTopLeft{220, 30, 30}, kTopRight{30, 200, 30}, kBottomLeft{30, 30, 220},
    kBottomRight{230, 220, 40};

Rgb QuarterColour(int x, int y)
{
    if (y < kHeight / 2)
        return x < kWidth / 2 ? kTopLeft : kTopRight;
    return x < kWidth / 2 ? kBottomLeft : kBottomRight;
}

// Where the stored pixel (sx, sy) shows in the upright picture, as the EXIF
// orientation values define it; `storedWidth`/`storedHeight` are the stored sizes.
wxPoint ShownAt(int orientation, int sx, int sy, int storedWidth, int storedHeight)
{
    // With orientation 6 and a stored size of 32 x 64, the stored pixel (0, 0) gives (64 - 1 - 0,
    // 0) = (63, 0), the top right corner as seen.
    switch (orientation) {
    case 2: return {storedWidth - 1 - sx, sy};
    case 3: return {storedWidth - 1 - sx, storedHeight - 1 - sy};
    case 4: return {sx, storedHeight - 1 - sy};
    case 5: return {sy, sx};
    case 6: return {storedHeight - 1 - sy, sx};
    case 7: return {storedHeight - 1 - sy, storedWidth - 1 - sx};
    case 8: return {sy, storedWidth - 1 - sx};
    default: return {sx, sy};
    }
}

// A JPEG whose stored pixels, turned as `orientation` says, show the quarters upright.
void WriteStoredPhoto(const wxString& path, int orientation)
{
    // Orientations 5 to 8 swap the axes, so the stored picture has to be 32 x 64 to be seen as 64
    // x 32.
    const bool sideways = orientation >= 5;
    const int storedWidth = sideways ? kHeight : kWidth;
    const int storedHeight = sideways ? kWidth : kHeight;
    wxImage stored(storedWidth, storedHeight);
    for (int sy = 0; sy < storedHeight; ++sy)
        for (int sx = 0; sx < storedWidth; ++sx) {
            const wxPoint shown = ShownAt(orientation, sx, sy, storedWidth, storedHeight);
            const Rgb c = QuarterColour(shown.x, shown.y);
            stored.SetRGB(sx, sy, c.r, c.g, c.b);
        }
    stored.SetOption(wxIMAGE_OPTION_QUALITY, 95);
    ASSERT_TRUE(stored.SaveFile(path, wxBITMAP_TYPE_JPEG));
    // The tag goes in after saving; -n makes exiftool take the orientation as a number instead of
    // a text.
    RunExiftool({"-q", "-overwrite_original", "-n", wxString::Format("-Orientation=%d", orientation),
                 path});
}

class OrientationTest : public testing::TestWithParam<int> {};

}  // namespace

TEST_P(OrientationTest, PhotoComesOutUprightAtHalfItsShownSizeAndTaggedUpright)
{
    SKIP_WITHOUT_EXTERNAL_TOOLS();
    const int orientation = GetParam();
    TempDir dir;
    const wxString in = dir.MakeSubdir("in");
    const wxString out = dir.MakeSubdir("out");
    WriteStoredPhoto(in + "/photo.jpg", orientation);
    ASSERT_EQ(ExifTag(in + "/photo.jpg", "Orientation"), wxString::Format("%d", orientation));

    wxString problem;
    ASSERT_EQ(RescaleOne(in + "/photo.jpg", BatchRequest{in, out, 50, 50, SizeMode::Percentage},
                          problem),
              FileOutcome::Written)
        << problem;
    EXPECT_TRUE(problem.empty()) << problem;

    wxImage result;
    ASSERT_TRUE(result.LoadFile(out + "/photo.jpg"));
    ASSERT_EQ(result.GetSize(), wxSize(kWidth / 2, kHeight / 2));
    // In the 32 x 16 result qx is 8 and qy is 4, so the four points are at x 8 or 24 and y 4 or
    // 12, far from the edges that JPEG blurs.
    const int qx = kWidth / 8, qy = kHeight / 8;  // the middle of each quarter, halved
    EXPECT_TRUE(PixelNear(result, qx, qy, kTopLeft, 40));
    EXPECT_TRUE(PixelNear(result, 3 * qx, qy, kTopRight, 40));
    EXPECT_TRUE(PixelNear(result, qx, 3 * qy, kBottomLeft, 40));
    EXPECT_TRUE(PixelNear(result, 3 * qx, 3 * qy, kBottomRight, 40));
    EXPECT_EQ(ExifTag(out + "/photo.jpg", "Orientation"), "1");
}

// The end of Range is left out, so this runs 1 to 8.
INSTANTIATE_TEST_SUITE_P(EveryExifValue, OrientationTest, testing::Range(1, 9));

TEST(Orientation, PixelSizesApplyToThePictureAsItIsSeen)
{
    SKIP_WITHOUT_EXTERNAL_TOOLS();
    TempDir dir;
    const wxString in = dir.MakeSubdir("in");
    const wxString out = dir.MakeSubdir("out");
    WriteStoredPhoto(in + "/phone.jpg", 6);  // stored 32 x 64, seen 64 x 32
    wxString problem;
    ASSERT_EQ(RescaleOne(in + "/phone.jpg", BatchRequest{in, out, 48, 24, SizeMode::Pixel}, problem),
              FileOutcome::Written);
    EXPECT_EQ(ReadImageSize(out + "/phone.jpg"), wxSize(48, 24));
}
