#include <cmath>

#include <gtest/gtest.h>

#include <wx/filename.h>

#include "batch/formats/jpeg/jpeg_shrink_on_load.h"
#include "tests/support/external_tools.h"
#include "tests/support/one_file.h"
#include "tests/support/test_images.h"

namespace {

// A real photograph, with fine detail (sand ripples) that shows any
// difference in resampling, as no generated picture would. Installed by
// `make test`.
const char* const kPhoto = "/usr/share/backgrounds/mate/nature/Dune.jpg";

double Psnr(const wxImage& a, const wxImage& b)
{
    const size_t n = 3 * size_t(a.GetWidth()) * a.GetHeight();
    double squares = 0;
    for (size_t i = 0; i < n; ++i) {
        const double d = double(a.GetData()[i]) - b.GetData()[i];
        squares += d * d;
    }
    return squares == 0 ? INFINITY : 10 * std::log10(255.0 * 255.0 / (squares / n));
}

class ShrinkOnLoad : public testing::Test {
protected:
    void SetUp() override
    {
        if (!wxFileExists(kPhoto))
            GTEST_SKIP() << kPhoto << " is missing (Debian package mate-backgrounds)";
        in = dir.MakeSubdir("in");
        ASSERT_TRUE(wxCopyFile(kPhoto, in + "/photo.jpg"));
        photo.LoadFile(kPhoto);
    }

    // The photo (or `name` made from it in `in`) rescaled with and without
    // the fast paths, written as `written` (in the format of its extension).
    void Rescale(const BatchRequest& request, wxImage& fast, wxImage& full,
                 const wxString& name = "photo.jpg", const wxString& written = "photo.jpg")
    {
        for (bool speedups : {true, false}) {
            BatchRequest r = request;
            r.source = in;
            r.destination = dir.MakeSubdir(wxString::Format("%s%d", speedups ? "fast" : "full",
                                                            ++runs));
            r.speedups = speedups;
            const FileJob job{in + "/" + name, r.destination + "/" + written, name};
            const FileResult result = RescaleFile(job, r);
            ASSERT_EQ(result.outcome, FileOutcome::Written) << DescribeFileResult(result);
            ASSERT_TRUE((speedups ? fast : full).LoadFile(job.outputPath));
        }
    }

    TempDir dir;
    int runs = 0;
    wxString in;
    wxImage photo;
};

}  // namespace

TEST(ShrinkOnLoadSize, LeavesAtLeastThreeTimesTheTarget)
{
    const struct {
        PixelSize stored, target, decoded;
    } cases[] = {
        {{4000, 3000}, {2000, 1500}, {4000, 3000}},  // half: nothing to gain
        {{4000, 3000}, {1000, 750}, {4000, 3000}},
        {{4000, 3000}, {666, 500}, {2000, 1500}},
        {{4000, 3000}, {400, 300}, {2000, 1500}},
        {{4000, 3000}, {333, 250}, {1000, 750}},
        {{4000, 3000}, {100, 75}, {500, 375}},       // at most 1/8
        {{4001, 3001}, {167, 125}, {501, 376}},      // libjpeg rounds up
        {{4000, 3000}, {400, 1000}, {4000, 3000}},   // one side may forbid it
        {{4000, 3000}, {7000, 5000}, {4000, 3000}},  // enlarging
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShrinkOnLoadSize(c.stored, c.target), c.decoded)
            << c.stored.width << "x" << c.stored.height << " to " << c.target.width << "x"
            << c.target.height;
}

TEST_F(ShrinkOnLoad, LooksLikeAFullDecodeAtTheExactPercentageSize)
{
    for (long percent : {10, 15, 23}) {
        SCOPED_TRACE(percent);
        wxImage fast, full;
        Rescale({"", "", percent, percent, SizeMode::Percentage}, fast, full);
        const wxSize expected(int((photo.GetWidth() * percent + 50) / 100),
                              int((photo.GetHeight() * percent + 50) / 100));
        ASSERT_EQ(fast.GetSize(), expected);
        ASSERT_EQ(full.GetSize(), expected);
        EXPECT_GE(Psnr(fast, full), 40.0);
    }
}

TEST_F(ShrinkOnLoad, SidewaysPhotoIsSizedAsSeen)
{
    SKIP_WITHOUT_EXTERNAL_TOOLS();
    RunExiftool({"-q", "-overwrite_original", "-n", "-Orientation=6", in + "/photo.jpg"});
    wxImage fast, full;
    Rescale({"", "", 10, 20, SizeMode::Percentage}, fast, full);
    const wxSize expected(int((photo.GetHeight() * 10 + 50) / 100),
                          int((photo.GetWidth() * 20 + 50) / 100));
    EXPECT_EQ(fast.GetSize(), expected);
    EXPECT_EQ(full.GetSize(), expected);
    EXPECT_GE(Psnr(fast, full), 40.0);
}

// libwebp shrinks while it decodes: the copy must look as one from a full
// decode does (written as PNG, so that only the decode differs), whichever
// way up the photo turns out to be once its EXIF is read.
TEST_F(ShrinkOnLoad, WebpDecodedSmallerLooksLikeAFullDecode)
{
    SKIP_WITHOUT_EXTERNAL_TOOLS();
    RunTool({"cwebp", "-quiet", "-q", "90", kPhoto, "-o", in + "/photo.webp"});
    const struct {
        BatchRequest request;
        int orientation;
        wxSize expected;
    } cases[] = {
        {{"", "", 10, 10, SizeMode::Percentage}, 1,
         wxSize((photo.GetWidth() * 10 + 50) / 100, (photo.GetHeight() * 10 + 50) / 100)},
        {{"", "", 12, 12, SizeMode::Percentage}, 1,
         wxSize((photo.GetWidth() * 12 + 50) / 100, (photo.GetHeight() * 12 + 50) / 100)},
        {{"", "", 23, 23, SizeMode::Percentage}, 1,
         wxSize((photo.GetWidth() * 23 + 50) / 100, (photo.GetHeight() * 23 + 50) / 100)},
        // Fitted into a tall box, a sideways photo is sized by its width as
        // seen, which is its stored height.
        {{"", "", 105, 2000, SizeMode::Pixel, false, Fit::Inside}, 6,
         wxSize(105, 105 * photo.GetWidth() / photo.GetHeight())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.x);
        RunExiftool({"-q", "-overwrite_original", "-n",
                     wxString::Format("-Orientation=%d", c.orientation), in + "/photo.webp"});
        wxImage fast, full;
        Rescale(c.request, fast, full, "photo.webp", "photo.png");
        ASSERT_EQ(fast.GetSize(), c.expected);
        ASSERT_EQ(full.GetSize(), c.expected);
        EXPECT_GE(Psnr(fast, full), 45.0);
    }
}
