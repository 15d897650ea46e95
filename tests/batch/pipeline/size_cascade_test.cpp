/*
 * Checks runs that make several sizes of one picture in a single call. A table pins which copy
 * `CascadeSources` picks as the source of each size. Pictures then go through
 * `RescaleBytesToSizes` and `RescaleBytes`, and the last size of the run is compared with the same
 * size made alone: closely where a cascade is allowed, exactly where it is not. The last test
 * holds the 10% copy, made beside a 50% one, to the kernel's own quality marks.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include <wx/mstream.h>

#include "batch/pipeline/rescale_bytes.h"
#include "batch/resample/size_cascade.h"
#include "tests/support/resampling_figures.h"
#include "tests/support/resampling_marks.h"

// A run of several sizes makes the smaller ones from a larger copy where
// that one is at least three times them: as good as each made alone.

namespace {

wxImage Decoded(const Bytes& bytes)
{
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    return wxImage(stream);
}

SizeRequest Percent(long percent)
{
    return {percent, percent, SizeMode::Percentage};
}

// Colour ramps crossed by a hard edge and fine stripes, with alpha.
wxImage MadePicture()
{
    const int side = 300;
    wxImage image(side, side, false);
    image.SetAlpha();
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // The sine swings by 40 either way, so green stays between 80 and 160 and never wraps
            // in its byte.
            const double stripes = 40 * std::sin(0.6 * x + 0.2 * y);
            // The step lies right of x = 157, off the centre; alpha drops there from 255 to 175,
            // so no pixel is fully transparent.
            const unsigned char edge = x > side / 2 + 7 ? 80 : 0;
            image.SetRGB(x, y, static_cast<unsigned char>(x * 255 / side),
                         static_cast<unsigned char>(120 + stripes),
                         static_cast<unsigned char>(255 - y * 255 / side - edge / 2));
            image.SetAlpha(x, y, static_cast<unsigned char>(255 - edge));
        }
    return image;
}

// The last of `sizes`, from a run of them all, and alone; PNG, decoded.
struct Pair {
    wxImage inRun;
    wxImage alone;
};

// The last entry of `sizes` is the one compared, so the list must not be empty and the size under
// test belongs at its end. Both copies start from the same PNG bytes and share the resampling
// settings.
Pair SmallestInRunAndAlone(const wxImage& picture, const std::vector<SizeRequest>& sizes,
                           const Resampling& resampling)
{
    const Bytes png = EncodedPng(picture);
    RescaleSettings settings;
    settings.resampling = resampling;
    std::vector<SizedCopy> copies;
    wxString reason;
    EXPECT_EQ(RescaleBytesToSizes(png, wxBITMAP_TYPE_PNG, settings, sizes, copies, reason),
              FileOutcome::Written)
        << reason;
    // The run took its sizes from the list; the single copy takes its size from the settings.
    settings.size = sizes.back();
    RescaledBytes alone;
    EXPECT_EQ(RescaleBytes(png, wxBITMAP_TYPE_PNG, settings, alone), FileOutcome::Written);
    // An incomplete run gives two invalid images, which the callers catch with `IsOk` before they
    // touch pixels.
    if (copies.size() != sizes.size() || copies.back().outcome != FileOutcome::Written)
        return {};
    return {Decoded(copies.back().bytes.encoded), Decoded(alone.encoded)};
}

}  // namespace

// A source is an index into the same list of sizes, and -1 stands for the picture itself. For 200
// x 133 both 1920 x 1280 and 800 x 533 are large enough, and the smaller, index 1, is taken; 800 x
// 533 is made from the picture because 1920 is only 2.4 times 800. Order in the list does not
// matter: the thumbnail may come first and still use index 2. Both sides must reach three times:
// 300 x 101 would need a height of 303, so 900 x 300 will not do, while 300 x 100 just passes.
TEST(SizeCascade, EachSizeComesFromTheSmallestCopyThreeTimesItOrFromThePicture)
{
    const struct {
        const char* what;
        Resampling resampling;
        std::vector<PixelSize> sizes;
        std::vector<int> sources;
    } cases[] = {
        {"large, small, thumbnail",
         {ResamplingKernel::Lanczos3},
         {{1920, 1280}, {800, 533}, {200, 133}},
         {-1, -1, 1}},
        {"smallest first",
         {ResamplingKernel::Mitchell},
         {{200, 133}, {1920, 1280}, {700, 467}},
         {2, -1, -1}},
        {"three times in width only",
         {ResamplingKernel::Lanczos3},
         {{900, 300}, {300, 101}},
         {-1, -1}},
        {"exactly three times", {ResamplingKernel::Lanczos3}, {{900, 300}, {300, 100}}, {-1, 0}},
        {"nearest", {ResamplingKernel::Nearest}, {{1920, 1280}, {200, 133}}, {-1, -1}},
        {"area", {ResamplingKernel::Area}, {{1920, 1280}, {200, 133}}, {-1, -1}},
        {"linear light", {ResamplingKernel::Lanczos3, true}, {{1920, 1280}, {200, 133}}, {-1, -1}},
        {"sharpened",
         {ResamplingKernel::Lanczos3, false, true},
         {{1920, 1280}, {200, 133}},
         {-1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CascadeSources(c.sizes, c.resampling), c.sources);
    }
}

TEST(SizeCascade, ASmallerCopyInARunMatchesOneMadeAlone)
{
    const Picture photo = TestPhotoPart();
    ASSERT_FALSE(photo.values.empty()) << kTestPhoto;
    const struct {
        const char* what;
        wxImage picture;
    } pictures[] = {{"made picture with alpha", MadePicture()}, {"photo", ToImage(photo)}};
    // In the first run 10% can use the 50% copy, five times its size. In the second, for the 300
    // pixel picture, the sides are 180, 90 and 30: 30 comes from 90, exactly three times it, and
    // 90 comes from the picture, as 180 is only twice it.
    const std::vector<std::vector<SizeRequest>> runs = {
        {Percent(50), Percent(10)},
        {Percent(60), Percent(30), Percent(10)},
    };
    for (const auto& p : pictures)
        for (ResamplingKernel kernel : {ResamplingKernel::Lanczos3, ResamplingKernel::Mitchell})
            for (const auto& run : runs) {
                SCOPED_TRACE(testing::Message()
                             << p.what << ", " << NameOf(kernel) << ", " << run.size() << " sizes");
                const Pair pair = SmallestInRunAndAlone(p.picture, run, {kernel});
                ASSERT_TRUE(pair.inRun.IsOk());
                ASSERT_TRUE(pair.alone.IsOk());
                ASSERT_EQ(pair.inRun.GetSize(), pair.alone.GetSize());
                // A higher figure means closer pictures; with a peak of 255, 50 dB is a mean
                // squared error of about 0.65, less than one level.
                EXPECT_GE(Psnr(FromImage(pair.inRun, 3), FromImage(pair.alone, 3)), 50);
                ASSERT_EQ(pair.inRun.HasAlpha(), pair.alone.HasAlpha());
                // Alpha is measured as a one-channel picture of its own, so an error there is not
                // averaged away among the three colours.
                if (pair.alone.HasAlpha()) {
                    const size_t pixels = size_t(pair.alone.GetWidth()) * pair.alone.GetHeight();
                    Picture inRun{pair.inRun.GetWidth(), pair.inRun.GetHeight(), 1, {}};
                    Picture alone{inRun.width, inRun.height, 1, {}};
                    for (size_t i = 0; i < pixels; ++i) {
                        inRun.values.push_back(pair.inRun.GetAlpha()[i]);
                        alone.values.push_back(pair.alone.GetAlpha()[i]);
                    }
                    EXPECT_GE(Psnr(inRun, alone), 50);
                }
            }
}

TEST(SizeCascade, SettingsThatAreNotCascadedGiveTheSameBytesAsAlone)
{
    const wxImage picture = MadePicture();
    // These are the settings for which the table above expects -1 throughout. Each copy is then
    // made from the picture itself, so being in a run may not change a single sample.
    const Resampling settings[] = {
        {ResamplingKernel::Nearest},
        {ResamplingKernel::Area},
        {ResamplingKernel::Lanczos3, true},
        {ResamplingKernel::Lanczos3, false, true},
    };
    for (const Resampling& resampling : settings) {
        SCOPED_TRACE(testing::Message() << NameOf(resampling.kernel)
                                        << (resampling.linearLight ? ", linear light" : "")
                                        << (resampling.sharpen ? ", sharpened" : ""));
        const Pair pair = SmallestInRunAndAlone(picture, {Percent(50), Percent(10)}, resampling);
        ASSERT_TRUE(pair.inRun.IsOk());
        // Must stop the test on a mismatch: the comparisons below read as many samples from both
        // pictures as the one made alone has.
        ASSERT_EQ(pair.inRun.GetSize(), pair.alone.GetSize());
        const size_t pixels = size_t(pair.alone.GetWidth()) * pair.alone.GetHeight();
        EXPECT_TRUE(std::equal(pair.inRun.GetData(), pair.inRun.GetData() + 3 * pixels,
                               pair.alone.GetData()));
        EXPECT_TRUE(std::equal(pair.inRun.GetAlpha(), pair.inRun.GetAlpha() + pixels,
                               pair.alone.GetAlpha()));
    }
}

// The kernel's marks at 10% hold for the copy made from the 50% one.
TEST(SizeCascade, TheMarksHoldAtTenPercentBesideAFiftyPercentCopy)
{
    ASSERT_FALSE(TestPhotoPart().values.empty()) << kTestPhoto;
    for (const MarkedSetting& marked : MarkedSettings(SourceFormat::Png)) {
        const std::string name = marked.name;
        // Only these two kernels are checked, the same two that the comparison of runs with single
        // copies uses.
        if (name != "lanczos3" && name != "mitchell")
            continue;
        SCOPED_TRACE(name);
        // One setting goes in, so the first result is the one wanted.
        const ResamplingFigures figures =
            MeasureResampling({marked.settings}, SourceFormat::Png, 10, 50).front();
        // `figure` is a pointer to a member, so each mark picks the measurement it limits and the
        // message prints that same one.
        for (const ResamplingMark& mark : marked.marks)
            EXPECT_TRUE(mark.MetBy(figures))
                << mark.what << ": " << figures.*mark.figure << " against " << mark.limit;
    }
}
