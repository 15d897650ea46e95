#include <cmath>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "batch/pipeline/rescale_settings.h"
#include "tests/support/resampling_figures.h"

// The copies' quality, measured on pictures made here (see
// resampling_figures.h) and held to marks, for each kernel at each factor,
// from PNG and from JPEG.

namespace {

const int kPercents[] = {50, 37, 25, 10};
const SourceFormat kFormats[] = {SourceFormat::Png, SourceFormat::Jpeg};

const char* NameOf(SourceFormat format)
{
    return format == SourceFormat::Png ? "PNG" : "JPEG";
}

// One figure and the least or most it may be.
struct Mark {
    const char* what;
    double ResamplingFigures::*figure;
    double limit;
    bool atLeast;
};

void ExpectMarks(const ResamplingFigures& figures, const std::vector<Mark>& marks)
{
    for (const Mark& mark : marks) {
        const double value = figures.*mark.figure;
        if (mark.atLeast)
            EXPECT_GE(value, mark.limit) << mark.what;
        else
            EXPECT_LE(value, mark.limit) << mark.what;
    }
}

std::string Describe(const ResamplingFigures& f)
{
    char text[500];
    std::snprintf(text, sizeof text,
                  "kept %.3f %.3f %.3f, aliasing %.3f (1.2x) %.3f (2x) %.3f (1.5-3x), zone plate "
                  "%.3f, overshoot %.1f, undershoot %.1f, photo %.1f dB, bias %.3f, lines %.2f",
                  f.keptAtHalf, f.keptAt07, f.keptAt09, f.aliasAt12, f.aliasAt2, f.aliasAbove15,
                  f.zonePlate, f.overshoot, f.undershoot, f.photoPsnr, f.meanBias, f.linesFromLanczos);
    return text;
}

RescaleSettings With(ResamplingKernel kernel)
{
    RescaleSettings settings;
    settings.kernel = kernel;
    return settings;
}

}  // namespace

TEST(ResamplingQuality, Lanczos3MeetsEveryMarkAtEveryFactor)
{
    for (SourceFormat format : kFormats)
        for (int percent : kPercents) {
            const ResamplingFigures figures =
                MeasureResampling(With(ResamplingKernel::Lanczos3), format, percent);
            SCOPED_TRACE(testing::Message() << "from " << NameOf(format) << " at " << percent
                                            << "%: " << Describe(figures));
            ExpectMarks(figures, {
                                     {"amplitude at 0.5 Nyquist", &ResamplingFigures::keptAtHalf, 0.98, true},
                                     {"amplitude at 0.7 Nyquist", &ResamplingFigures::keptAt07, 0.90, true},
                                     {"amplitude at 0.9 Nyquist", &ResamplingFigures::keptAt09, 0.64, true},
                                     {"aliasing at 1.2x", &ResamplingFigures::aliasAt12, 0.21, false},
                                     {"aliasing at 1.5x to 3x", &ResamplingFigures::aliasAbove15, 0.03, false},
                                     {"zone plate", &ResamplingFigures::zonePlate, 0.05, false},
                                     {"overshoot", &ResamplingFigures::overshoot, 13, false},
                                     {"photo PSNR", &ResamplingFigures::photoPsnr,
                                      format == SourceFormat::Png ? 54.0 : 52.0, true},
                                     {"mean bias", &ResamplingFigures::meanBias, 0.1, false},
                                 });
            // The same as a Lanczos 3 in doubles, but for rounding, where
            // nothing is decoded reduced.
            if (format == SourceFormat::Png)
                EXPECT_LE(figures.linesFromLanczos, 0.5 + 1e-3);
        }
}

// `area` is the exact area average at every factor, whole or not: within
// rounding of one computed in doubles, without bias; at 37% it keeps 0.89
// of a grating at half the Nyquist frequency (sinc(1/4) of the box times
// sinc of the source pixel: 0.888, all any exact area average keeps) and
// lets little of one at twice it through, where counting every touched
// pixel alike kept 0.83 and let 0.23 through.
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
    for (SourceFormat format : kFormats) {
        const ResamplingFigures figures =
            MeasureResampling(With(ResamplingKernel::Area), format, 37);
        SCOPED_TRACE(testing::Message() << "from " << NameOf(format) << " at 37%: "
                                        << Describe(figures));
        ExpectMarks(figures, {
                                 {"amplitude at 0.5 Nyquist", &ResamplingFigures::keptAtHalf, 0.885, true},
                                 {"aliasing at 2x", &ResamplingFigures::aliasAt2, 0.08, false},
                                 {"overshoot", &ResamplingFigures::overshoot, 0, false},
                                 {"undershoot", &ResamplingFigures::undershoot, 0, false},
                             });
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

// `mitchell` is the softer choice with fewer haloes: below Lanczos 3's
// overshoot and sharpness at every factor, still keeping most of the band
// and little aliasing.
TEST(ResamplingQuality, MitchellHasFewerHaloesThanLanczos3)
{
    for (int percent : kPercents) {
        const ResamplingFigures mitchell =
            MeasureResampling(With(ResamplingKernel::Mitchell), SourceFormat::Png, percent);
        const ResamplingFigures lanczos =
            MeasureResampling(With(ResamplingKernel::Lanczos3), SourceFormat::Png, percent);
        SCOPED_TRACE(testing::Message() << percent << "%: " << Describe(mitchell));
        EXPECT_LT(mitchell.overshoot + mitchell.undershoot, lanczos.overshoot + lanczos.undershoot);
        EXPECT_LT(mitchell.keptAt09, lanczos.keptAt09);
        EXPECT_GE(mitchell.keptAtHalf, 0.8);
        EXPECT_LE(mitchell.aliasAbove15, 0.06);
    }
}
