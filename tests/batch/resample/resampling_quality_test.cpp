#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "batch/pipeline/rescale_settings.h"
#include "tests/support/resampling_figures.h"
#include "tests/support/resampling_marks.h"

// The copies' quality, measured on pictures made here (see
// resampling_figures.h) and held to marks, for each kernel at each factor,
// from PNG and from JPEG.

namespace {

const int kPercents[] = {50, 37, 25, 10};
const SourceFormat kFormats[] = {SourceFormat::Png, SourceFormat::Jpeg};

RescaleSettings With(ResamplingKernel kernel)
{
    RescaleSettings settings;
    settings.resampling.kernel = kernel;
    return settings;
}

}  // namespace

struct FactorCase {
    SourceFormat format;
    int percent;
};

class ResamplingMarks : public testing::TestWithParam<FactorCase> {};

// Every setting's marks (see resampling_marks.cpp) that hold at this factor,
// from this format.
TEST_P(ResamplingMarks, AreMetByEverySetting)
{
    const FactorCase& c = GetParam();
    std::vector<MarkedSetting> settings;
    for (const MarkedSetting& setting : MarkedSettings(c.format))
        if (std::count(setting.percents.begin(), setting.percents.end(), c.percent))
            settings.push_back(setting);
    std::vector<RescaleSettings> measured;
    for (const MarkedSetting& setting : settings)
        measured.push_back(setting.settings);
    const std::vector<ResamplingFigures> all = MeasureResampling(measured, c.format, c.percent);
    for (size_t i = 0; i < settings.size(); ++i) {
        const MarkedSetting& setting = settings[i];
        const ResamplingFigures& figures = all[i];
        SCOPED_TRACE(testing::Message() << setting.name << ": " << DescribeFigures(figures));
        for (const ResamplingMark& mark : setting.marks)
            EXPECT_TRUE(mark.MetBy(figures)) << mark.what << ": " << figures.*mark.figure
                                             << (mark.atLeast ? " < " : " > ") << mark.limit;
        // The same as a Lanczos 3 in doubles, but for rounding, where
        // nothing is decoded reduced.
        const Resampling& resampling = setting.settings.resampling;
        if (c.format == SourceFormat::Png && resampling.kernel == ResamplingKernel::Lanczos3 &&
            !resampling.linearLight && !resampling.sharpen) {
            EXPECT_LE(figures.linesFromLanczos, 0.5 + 1e-3);
        }
    }
}

std::vector<FactorCase> FactorCases()
{
    std::vector<FactorCase> cases;
    for (SourceFormat format : kFormats)
        for (int percent : kPercents)
            cases.push_back({format, percent});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(FromEachFormat, ResamplingMarks, testing::ValuesIn(FactorCases()),
                         [](const testing::TestParamInfo<FactorCase>& info) {
                             return std::string(NameOf(info.param.format)) + "_at_" +
                                    std::to_string(info.param.percent);
                         });

// `area` is the exact area average at every factor, whole or not: within
// rounding of one computed in doubles, without bias.
TEST(ResamplingQuality, AreaIsTheExactAreaAverageAtEveryFactor)
{
    const Picture photo = TestPhotoPart();
    ASSERT_FALSE(photo.values.empty()) << kTestPhoto;
    for (int percent : kPercents) {
        SCOPED_TRACE(testing::Message() << percent << "%");
        const Picture copy = RescaledThroughPipeline(photo, SourceFormat::Png, percent,
                                                     With(ResamplingKernel::Area));
        ASSERT_FALSE(copy.values.empty());
        const Picture exact = FloatAreaAverage(photo, copy.width, copy.height);
        EXPECT_LE(LargestDifference(copy, exact), 0.5 + 1e-3);
        EXPECT_LE(std::fabs(Mean(copy) - Mean(exact)), 0.1);
    }
}

namespace {

std::set<unsigned> ColoursOf(const Picture& picture)
{
    std::set<unsigned> colours;
    for (size_t i = 0; i < picture.values.size(); i += 3)
        colours.insert(unsigned(picture.values[i]) << 16 | unsigned(picture.values[i + 1]) << 8 |
                       unsigned(picture.values[i + 2]));
    return colours;
}

}  // namespace

// `nearest` makes no new colour: every pixel of the copy is one of the
// picture's, as decoded in full, at every factor, from PNG and from JPEG.
TEST(ResamplingQuality, NearestGivesOnlyTheSourcesColours)
{
    const Picture photo = TestPhotoPart();
    ASSERT_FALSE(photo.values.empty()) << kTestPhoto;
    for (SourceFormat format : kFormats) {
        const std::set<unsigned> source = ColoursOf(AsDecoded(photo, format));
        for (int percent : kPercents) {
            SCOPED_TRACE(testing::Message() << "from " << NameOf(format) << " at " << percent
                                            << "%");
            const Picture copy = RescaledThroughPipeline(photo, format, percent,
                                                         With(ResamplingKernel::Nearest));
            ASSERT_FALSE(copy.values.empty());
            size_t foreign = 0;
            for (unsigned colour : ColoursOf(copy))
                foreign += source.count(colour) == 0;
            EXPECT_EQ(foreign, 0u);
        }
    }
}

// Linear light: alternating black and white rows halved come out light grey
// (as their light averages), not mid grey.
TEST(ResamplingQuality, LinearLightAveragesLightNotStoredValues)
{
    RescaleSettings linear = With(ResamplingKernel::Lanczos3);
    linear.resampling.linearLight = true;
    Picture rows{40, 40, 1, {}};
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            rows.values.push_back(y % 2 ? 255 : 0);
    for (SourceFormat format : kFormats) {
        const Picture halved = RescaledThroughPipeline(rows, format, 50, linear);
        ASSERT_EQ(halved.height, 20);
        for (int y = 2; y < 18; ++y)
            for (int x = 2; x < 18; ++x) {
                EXPECT_GE(halved.At(x, y), 187) << x << "," << y;
                EXPECT_LE(halved.At(x, y), 188) << x << "," << y;
            }
        const Picture plain =
            RescaledThroughPipeline(rows, format, 50, With(ResamplingKernel::Lanczos3));
        EXPECT_NEAR(plain.At(10, 10), 128, 2) << "stored values average to mid grey";
    }
}

