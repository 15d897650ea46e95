/*
 * Runs EncodeWithinSize with made-up encoders, lambdas that fill a buffer to a computed length, so
 * the search for a quality is checked without any image or codec. The main test models file size
 * as a curve over quality, finds the best quality by trying each one, and requires the search to
 * come within one step of it in a few encodes. The other tests cover its edges: a top quality that
 * fits at once, a limit out of reach, and an encoder that fails midway.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "batch/pipeline/size_limit.h"

namespace {

// A file size that grows with the quality as lossy encoders' do: its
// logarithm about in proportion to that of 1 / (101 - quality), with a step
// up where some encoders stop subsampling the colours.
struct SizeCurve {
    const char* what;
    double atQuality50;  // bytes
    double growth;       // of the size's logarithm per unit of -ln(101 - quality)
    double stepAt89;     // of the size's logarithm, from quality 89 up
};

// The scale is zero at quality 50, where both logarithms are of 51, so the size there is exactly
// atQuality50. At quality 90 it is ln(51 / 11), about 1.53; with a growth of 0.65 that makes 40000
// bytes into about 108000. A quality above 100 would break the logarithm.
long long SizeAt(const SizeCurve& curve, int quality)
{
    const double scale = std::log(51.0) - std::log(101.0 - quality);
    return static_cast<long long>(curve.atQuality50 *
                                  std::exp(curve.growth * scale + (quality >= 89 ? curve.stepAt89 : 0)));
}

struct LimitCase {
    const SizeCurve* curve;
    int topQuality;
    long long maxBytes;
    int mostEncodes = 4;  // a curve with a step misleads the prediction once
};

// The highest quality that fits, found by trying every one.
int BestQuality(const SizeCurve& curve, int top, long long maxBytes)
{
    for (int quality = top; quality >= 1; --quality)
        if (SizeAt(curve, quality) <= maxBytes)
            return quality;
    // Zero means that not even quality 1 fits; the test rejects such a row before it searches.
    return 0;
}

TEST(SizeLimit, FindsTheHighestQualityThatFitsWithinOneStepInFewEncodes)
{
    const SizeCurve jpeg{"JPEG-like", 40000, 0.65, 0};
    const SizeCurve subsampled{"JPEG with a step", 40000, 0.65, 0.3};
    const SizeCurve webp{"WebP-like", 32000, 0.5, 0};
    const SizeCurve avif{"AVIF-like", 30000, 1.0, 0};
    const SizeCurve flat{"a flat picture", 20000, 0.4, 0};
    // Each limit is below the curve's size at the top quality, so no row is settled by the first
    // encode.
    const LimitCase cases[] = {
        {&jpeg, 90, 100000}, {&jpeg, 90, 60000},  {&jpeg, 95, 30000},  {&jpeg, 75, 45000},
        {&subsampled, 92, 80000, 6}, {&subsampled, 92, 45000, 6}, {&webp, 90, 60000},
        {&webp, 90, 35000},  {&webp, 90, 25000},  {&avif, 90, 100000}, {&avif, 90, 45000},
        {&avif, 90, 20000},  {&flat, 90, 30000},  {&flat, 90, 17000},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(wxString::Format("%s from %d into %lld bytes", c.curve->what, c.topQuality,
                                      c.maxBytes));
        const int best = BestQuality(*c.curve, c.topQuality, c.maxBytes);
        ASSERT_GT(best, 0);
        SizeLimitedFile result;
        ASSERT_TRUE(EncodeWithinSize(c.maxBytes, c.topQuality,
                                     [&c](int quality, Bytes& encoded) {
                                         encoded.assign(SizeAt(*c.curve, quality), 0);
                                         return true;
                                     },
                                     result));
        EXPECT_TRUE(result.fits);
        EXPECT_LE(static_cast<long long>(result.bytes.size()), c.maxBytes);
        // The bytes must belong to the quality reported, not to another attempt of the search.
        EXPECT_EQ(result.bytes.size(), SizeAt(*c.curve, result.quality));
        EXPECT_GE(result.quality, best - 1);
        EXPECT_LE(result.quality, best);
        EXPECT_LE(result.encodes, c.mostEncodes);
    }
}

TEST(SizeLimit, TheTopQualityThatFitsIsOneEncode)
{
    SizeLimitedFile result;
    ASSERT_TRUE(EncodeWithinSize(1000, 85, [](int, Bytes& encoded) {
        encoded.assign(900, 0);
        return true;
    }, result));
    EXPECT_TRUE(result.fits);
    EXPECT_EQ(result.quality, 85);
    EXPECT_EQ(result.encodes, 1);
}

TEST(SizeLimit, WhenNothingFitsTheSmallestFileIsGiven)
{
    SizeLimitedFile result;
    // Sizes run from 5010 bytes at quality 1 to 5900 at 90, all over the limit of 1000.
    ASSERT_TRUE(EncodeWithinSize(1000, 90, [](int quality, Bytes& encoded) {
        encoded.assign(5000 + quality * 10, 0);
        return true;
    }, result));
    EXPECT_FALSE(result.fits);
    EXPECT_EQ(result.quality, 1);
    EXPECT_EQ(result.bytes.size(), 5010u);
}

TEST(SizeLimit, AFailedEncodeEndsTheSearch)
{
    SizeLimitedFile result;
    // Qualities above 50 encode, but to twice the limit, so the search has to go lower until the
    // encoder reports a failure.
    EXPECT_FALSE(EncodeWithinSize(1000, 90, [](int quality, Bytes& encoded) {
        encoded.assign(2000, 0);
        return quality > 50;
    }, result));
}

}  // namespace
