#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "batch/resample/resampling_passes.h"
#include "batch/resample/resampling_passes_eight_wide.h"

namespace {

#ifdef TOSKAVEL_EIGHT_WIDE_PASSES

std::vector<float> RandomFloats(size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(-10.0f, 300.0f);
    std::vector<float> floats(count);
    for (float& f : floats)
        f = value(random);
    return floats;
}

struct WidthChange {
    int from;
    int to;
    ResamplingKernel kernel;
};

// Even and odd tap counts (the odd last tap), shrinking and enlarging, and
// new widths of an odd number of pixels (the four-float tail down).
const WidthChange kWidthChanges[] = {
    {97, 48, ResamplingKernel::Lanczos3},  {97, 10, ResamplingKernel::Lanczos3},
    {30, 71, ResamplingKernel::Lanczos3},  {64, 21, ResamplingKernel::Mitchell},
    {50, 25, ResamplingKernel::Area},      {45, 15, ResamplingKernel::Area},
    {33, 33, ResamplingKernel::Nearest},
};

// The eight-wide passes must give the four-wide passes' very floats, so
// that a copy does not depend on the processor it was made on.
TEST(ResamplingPasses, EightWideGivesTheFourWideFloats)
{
    if (!EightWidePassesRun())
        GTEST_SKIP() << "this processor has no AVX";
    for (const WidthChange& change : kWidthChanges) {
        SCOPED_TRACE(testing::Message() << change.from << " to " << change.to);
        Resampling resampling;
        resampling.kernel = change.kernel;
        const AxisWeights weights = WeightsAlong(resampling, change.from, change.to, change.from);
        const std::vector<float> spread = SpreadWeights(weights);
        const std::vector<float> old = RandomFloats(4 * change.from, change.from);
        std::vector<float> four(4 * change.to), eight(4 * change.to);
        ResampleAcrossFourWide(old.data(), weights, spread, four.data());
        ResampleAcrossEightWide(old.data(), weights, spread, eight.data());
        EXPECT_EQ(0, std::memcmp(four.data(), eight.data(), four.size() * sizeof(float)));

        std::vector<float> fourSums = RandomFloats(four.size(), change.to);
        std::vector<float> eightSums = fourSums;
        AddDownFourWide(four.data(), 0.3127f, four.size(), fourSums.data());
        AddDownEightWide(four.data(), 0.3127f, four.size(), eightSums.data());
        EXPECT_EQ(0, std::memcmp(fourSums.data(), eightSums.data(), four.size() * sizeof(float)));
    }
}

#endif

}  // namespace
