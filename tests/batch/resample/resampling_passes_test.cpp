#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "batch/resample/resampling_passes.h"
#include "batch/resample/resampling_passes_eight_wide.h"

namespace {

// Halves either way of the range's ends and of whole numbers, past both
// ends, and ordinary values: the bytes must be those of holding each value
// within 0 to 255 and rounding it, halves to even.
TEST(ResamplingPasses, PackedBytesAreHeldAndRoundedHalvesToEven)
{
    const float values[] = {-300.0f, -0.6f, -0.5f, -0.4f, 0.4f, 0.5f,   1.5f,   2.5f,
                            3.49f,   127.5f, 128.5f, 200.2f, 254.5f, 254.6f, 255.4f,
                            255.5f,  256.0f, 1e6f,   17.0f,  99.51f};
    constexpr size_t kValues = sizeof values / sizeof values[0];
    for (int channels = 1; channels <= 4; ++channels)
        for (size_t pixels = 1; pixels <= 5; ++pixels) {
            SCOPED_TRACE(testing::Message() << pixels << " pixels of " << channels);
            std::vector<float> floats(4 * pixels);
            for (size_t i = 0; i < floats.size(); ++i)
                floats[i] = values[(i * 7 + channels) % kValues];
            std::vector<uint8_t> expected, packed(pixels * channels + 1, 77);
            for (size_t x = 0; x < pixels; ++x)
                for (int c = 0; c < channels; ++c)
                    expected.push_back(static_cast<uint8_t>(
                        RoundedToNearest(std::min(255.0f, std::max(0.0f, floats[4 * x + c])))));
            expected.push_back(77);  // nothing written past the row
            PackToBytes(floats.data(), pixels, channels, packed.data());
            EXPECT_EQ(expected, packed);
        }
}

// Rows short of one load, of several and with every remainder: each sample
// as its float, the fourth float zero, nothing written past the row.
TEST(ResamplingPasses, ColourBytesWidenToTheirFloats)
{
    for (size_t width = 1; width <= 13; ++width) {
        SCOPED_TRACE(testing::Message() << width << " pixels");
        std::vector<uint8_t> row(3 * width);
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = static_cast<uint8_t>(255 - 19 * i);
        std::vector<float> expected, widened(4 * width + 1, -1.0f);
        for (size_t x = 0; x < width; ++x) {
            for (int c = 0; c < 3; ++c)
                expected.push_back(row[3 * x + c]);
            expected.push_back(0.0f);
        }
        expected.push_back(-1.0f);
        WidenColourBytes(row.data(), width, widened.data());
        EXPECT_EQ(expected, widened);
    }
}

// Every remainder of a load of sixteen, past it nothing written.
TEST(ResamplingPasses, BytesWidenToTheirFloats)
{
    for (size_t count = 0; count <= 40; ++count) {
        std::vector<uint8_t> bytes(count);
        for (size_t i = 0; i < count; ++i)
            bytes[i] = static_cast<uint8_t>(7 + 37 * i);
        std::vector<float> expected(bytes.begin(), bytes.end()), widened(count + 1, -1.0f);
        expected.push_back(-1.0f);
        WidenBytes(bytes.data(), count, widened.data());
        EXPECT_EQ(expected, widened) << count << " bytes";
    }
}

// Rows packed as bytes, three or four to a pixel, to every remainder of a
// group of four pixels: exactly the row's bytes written, whole words inside.
TEST(ResamplingPasses, PackedBytesFillTheRowExactly)
{
    for (int channels : {1, 2, 3, 4})
        for (size_t pixels = 1; pixels <= 9; ++pixels) {
            std::vector<float> floats(4 * pixels);
            for (size_t i = 0; i < floats.size(); ++i)
                floats[i] = static_cast<float>(11 * i % 256);
            std::vector<uint8_t> expected, packed(channels * pixels + 3, 77);
            for (size_t x = 0; x < pixels; ++x)
                for (int c = 0; c < channels; ++c)
                    expected.push_back(static_cast<uint8_t>(floats[4 * x + c]));
            expected.insert(expected.end(), 3, 77);
            PackToBytes(floats.data(), pixels, channels, packed.data());
            EXPECT_EQ(expected, packed) << channels << " channels, " << pixels << " pixels";
        }
}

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

        // Three floats a pixel, and one more read past the last.
        const std::vector<float> packed = RandomFloats(3 * change.from + 1, change.from + 1);
        std::vector<float> fourPacked(4 * change.to), eightPacked(4 * change.to);
        ResampleAcrossPackedFourWide(packed.data(), weights, spread, fourPacked.data());
        ResampleAcrossPackedEightWide(packed.data(), weights, spread, eightPacked.data());
        for (size_t x = 0; x < size_t(change.to); ++x)
            EXPECT_EQ(0, std::memcmp(&fourPacked[4 * x], &eightPacked[4 * x], 3 * sizeof(float)))
                << x;

        // Down, over a whole number of loads, from as many rows as the taps.
        const size_t floats = kDownFloatsAtOnce * 3;
        std::vector<std::vector<float>> rows;
        std::vector<const float*> rowStarts;
        for (int k = 0; k < weights.taps; ++k) {
            rows.push_back(RandomFloats(floats, 1000 + k));
            rowStarts.push_back(rows.back().data());
        }
        std::vector<float> fourDown(floats), eightDown(floats);
        ResampleDownFourWide(rowStarts.data(), weights.Of(1), weights.taps, floats,
                             fourDown.data());
        ResampleDownEightWide(rowStarts.data(), weights.Of(1), weights.taps, floats,
                              eightDown.data());
        EXPECT_EQ(0, std::memcmp(fourDown.data(), eightDown.data(), floats * sizeof(float)));
    }
}

#endif

}  // namespace
