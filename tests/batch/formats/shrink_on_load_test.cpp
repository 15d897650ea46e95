#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include <wx/filename.h>

#include "batch/formats/decode_scaling.h"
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
        // The photo is stored at 4:2:2; the toolkit writes 4:2:0, as cameras
        // and phones mostly do.
        evenIn = dir.MakeSubdir("even");
        wxImage even = photo.Copy();
        even.SetOption(wxIMAGE_OPTION_QUALITY, 90);
        ASSERT_TRUE(even.SaveFile(evenIn + "/photo.jpg", wxBITMAP_TYPE_JPEG));
    }

    // The photo (or `name` in `folder`) rescaled with and without the fast
    // paths, as PNG, so that the pixels are compared, not what the lossy
    // encoder makes of them.
    void Rescale(const BatchRequest& request, wxImage& fast, wxImage& full)
    {
        Rescale(in, request, fast, full);
    }
    void Rescale(const wxString& folder, const BatchRequest& request, wxImage& fast,
                 wxImage& full, const wxString& name = "photo.jpg")
    {
        for (bool speedups : {true, false}) {
            BatchRequest r = request;
            r.source = folder;
            r.destination = dir.MakeSubdir(wxString::Format("%s%d", speedups ? "fast" : "full",
                                                            ++runs));
            r.speedups = speedups;
            const wxString copy = r.destination + "/photo.png";
            const FileResult result = RescaleFile({folder + "/" + name, copy, name, {}}, r);
            ASSERT_EQ(result.outcome, FileOutcome::Written) << DescribeFileResult(result);
            ASSERT_TRUE((speedups ? fast : full).LoadFile(copy));
        }
    }

    TempDir dir;
    int runs = 0;
    wxString in;
    wxString evenIn;
    wxImage photo;
};

}  // namespace

TEST(ShrinkOnLoadSize, LeavesAtLeastThreeTimesTheTarget)
{
    const struct {
        PixelSize stored, target, decoded;
        int scale;
    } cases[] = {
        {{4000, 3000}, {2000, 1500}, {4000, 3000}, 1},  // half: nothing to gain
        {{4000, 3000}, {667, 500}, {4000, 3000}, 1},
        {{4000, 3000}, {666, 500}, {2000, 1500}, 2},
        {{4000, 3000}, {334, 250}, {2000, 1500}, 2},
        {{4000, 3000}, {333, 250}, {1000, 750}, 4},
        {{4000, 3000}, {167, 125}, {1000, 750}, 4},
        {{4000, 3000}, {166, 125}, {500, 375}, 8},
        {{4000, 3000}, {100, 75}, {500, 375}, 8},      // at most 1/8
        {{4001, 3001}, {167, 125}, {501, 376}, 8},     // libjpeg rounds up
        {{4000, 3000}, {400, 1000}, {4000, 3000}, 1},  // one side may forbid it
        {{4000, 3000}, {7000, 5000}, {4000, 3000}, 1}, // enlarging
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored.width << "x" << c.stored.height << " to "
                                        << c.target.width << "x" << c.target.height);
        EXPECT_EQ(ShrinkOnLoadSize(c.stored, c.target, true), c.decoded);
        EXPECT_EQ(ShrinkOnLoadScale(c.stored, c.decoded), c.scale);
    }
    // Colour subsampled unevenly: 1/2 at most, from three times the target.
    const struct {
        PixelSize target, decoded;
    } uneven[] = {
        {{100, 75}, {2000, 1500}},
        {{666, 500}, {2000, 1500}},
        {{667, 500}, {4000, 3000}},
    };
    for (const auto& c : uneven)
        EXPECT_EQ(ShrinkOnLoadSize({4000, 3000}, c.target, false), c.decoded)
            << c.target.width << "x" << c.target.height;
}

// A camera's half-size decode (each 2 x 2 block of the sensor one pixel)
// keeps to the rule of libjpeg's reduced decodes: only where it is still
// three times the target both ways (4000 x 3000 gives 2000 x 1500).
TEST(ScaledDecodeSize, CameraHalfSizeLeavesAtLeastThreeTimesTheTarget)
{
    const struct {
        PixelSize stored, target, decoded;
    } cases[] = {
        {{4000, 3000}, {1000, 750}, {4000, 3000}},  // twice: not enough
        {{4000, 3000}, {667, 500}, {4000, 3000}},
        {{4000, 3000}, {666, 500}, {2000, 1500}},
        {{4000, 3000}, {100, 75}, {2000, 1500}},    // at most a half
        {{4001, 3001}, {667, 500}, {2001, 1501}},   // rounded up, as LibRaw does
        {{4000, 3000}, {400, 1000}, {4000, 3000}},  // one side may forbid it
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScaledDecodeSize(DecodeScaling::Half, c.stored, c.target, true), c.decoded)
            << c.stored.width << "x" << c.stored.height << " to " << c.target.width << "x"
            << c.target.height;
}

// Fine sand is where a reduced decode shows first: at every scale libjpeg
// offers, the copy stays within 45 dB of the one from a full decode, with
// the colour subsampled evenly or not.
TEST_F(ShrinkOnLoad, LooksLikeAFullDecodeAtTheExactPercentageSize)
{
    for (const wxString& folder : {in, evenIn})
    for (long percent : {5, 10, 15, 23}) {
        SCOPED_TRACE(testing::Message() << folder << " " << percent << "%");
        wxImage fast, full;
        Rescale(folder, {"", "", percent, percent, SizeMode::Percentage}, fast, full);
        const wxSize expected(int((photo.GetWidth() * percent + 50) / 100),
                              int((photo.GetHeight() * percent + 50) / 100));
        ASSERT_EQ(fast.GetSize(), expected);
        ASSERT_EQ(full.GetSize(), expected);
        EXPECT_GE(Psnr(fast, full), 45.0);
    }
}

TEST_F(ShrinkOnLoad, LooksLikeAFullDecodeFittedInside)
{
    for (const wxString& folder : {in, evenIn})
    for (long side : {200, 320, 800}) {
        SCOPED_TRACE(testing::Message() << folder << " " << side);
        BatchRequest request{"", "", side, side, SizeMode::Pixel};
        request.fit = Fit::Inside;
        wxImage fast, full;
        Rescale(folder, request, fast, full);
        ASSERT_EQ(fast.GetSize(), full.GetSize());
        EXPECT_EQ(std::max(fast.GetWidth(), fast.GetHeight()), side);
        EXPECT_GE(Psnr(fast, full), 45.0);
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
    EXPECT_GE(Psnr(fast, full), 45.0);
}

// libwebp shrinks while it decodes: the copy must look as one from a full
// decode does, whichever way up the photo turns out to be once its EXIF is
// read.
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
        Rescale(in, c.request, fast, full, "photo.webp");
        ASSERT_EQ(fast.GetSize(), c.expected);
        ASSERT_EQ(full.GetSize(), c.expected);
        EXPECT_GE(Psnr(fast, full), 45.0);
    }
}
