/*
 * Lists the limits each named resampling setting must meet and puts measured figures into words.
 * MarkedSettings ties every setting to its percentages and marks; a mark picks its figure through
 * a member pointer, so a caller can measure with MeasureResampling and test MetBy without knowing
 * which field it reads. Nothing is measured here.
 */
#include "tests/support/resampling_marks.h"

#include <cstdio>

namespace {

using F = ResamplingFigures;

RescaleSettings With(ResamplingKernel kernel, bool linearLight = false, bool sharpen = false)
{
    // Whatever is not set here keeps its default; the size does not matter, as the measuring sets
    // its own.
    RescaleSettings settings;
    settings.resampling = {kernel, linearLight, sharpen};
    return settings;
}

}  // namespace

std::vector<MarkedSetting> MarkedSettings(SourceFormat format)
{
    // 480 pixels shrink by whole factors of 2, 4 and 10, but at 37% to 178, a factor of 2.697
    // whose weights differ from one new pixel to the next.
    const std::vector<int> every = {50, 37, 25, 10};
    // A reduced JPEG decode costs a little detail.
    const double photoPsnr = format == SourceFormat::Png ? 54 : 52;
    // The flag closing each mark is true for a floor and false for a ceiling: an overshoot of 13
    // lets the light side of the edge, 208, reach 221. Area has ceilings of 0 because an average
    // without negative weights cannot leave the range of its inputs.
    return {
        {"lanczos3",
         With(ResamplingKernel::Lanczos3),
         every,
         {
             {"amplitude at 0.5 Nyquist", &F::keptAtHalf, 0.98, true},
             {"amplitude at 0.7 Nyquist", &F::keptAt07, 0.90, true},
             {"amplitude at 0.9 Nyquist", &F::keptAt09, 0.64, true},
             {"aliasing at 1.2x Nyquist", &F::aliasAt12, 0.21, false},
             {"aliasing at 1.5x to 3x Nyquist", &F::aliasAbove15, 0.03, false},
             {"zone plate", &F::zonePlate, 0.05, false},
             {"overshoot", &F::overshoot, 13, false},
             {"photo PSNR (dB)", &F::photoPsnr, photoPsnr, true},
             {"mean bias", &F::meanBias, 0.1, false},
         }},
        // The exact area average keeps sinc(1/4) of the box times sinc of
        // the source pixel at half the Nyquist frequency: 0.888 at 37%.
        {"area",
         With(ResamplingKernel::Area),
         {37},
         {
             {"amplitude at 0.5 Nyquist", &F::keptAtHalf, 0.885, true},
             {"aliasing at 2x Nyquist", &F::aliasAt2, 0.08, false},
             {"overshoot", &F::overshoot, 0, false},
             {"undershoot", &F::undershoot, 0, false},
         }},
        // Softer than Lanczos 3, with a quarter of its haloes.
        {"mitchell",
         With(ResamplingKernel::Mitchell),
         every,
         {
             {"amplitude at 0.5 Nyquist", &F::keptAtHalf, 0.8, true},
             {"amplitude at 0.9 Nyquist", &F::keptAt09, 0.6, false},
             {"aliasing at 1.5x to 3x Nyquist", &F::aliasAbove15, 0.06, false},
             {"overshoot", &F::overshoot, 4, false},
         }},
        {"lanczos3, linear light",
         With(ResamplingKernel::Lanczos3, true),
         every,
         {
             {"amplitude at 0.5 Nyquist", &F::keptAtHalf, 0.98, true},
             {"undershoot", &F::undershoot, 12, false},
         }},
        {"lanczos3, sharpened",
         With(ResamplingKernel::Lanczos3, false, true),
         every,
         {
             {"amplitude at 0.5 Nyquist", &F::keptAtHalf, 1.05, false},
             {"amplitude at 0.7 Nyquist", &F::keptAt07, 1.05, false},
             {"amplitude at 0.9 Nyquist", &F::keptAt09, 0.8, true},
             {"overshoot", &F::overshoot, 16, false},
             {"aliasing at 1.2x Nyquist", &F::aliasAt12, 0.21, false},
         }},
    };
}

const char* NameOf(SourceFormat format)
{
    return format == SourceFormat::Png ? "PNG" : "JPEG";
}

std::string DescribeFigures(const ResamplingFigures& f)
{
    char text[500];
    // Arguments are matched to the text by position, so a figure added to one must be added to the
    // other in the same place. Overshoot and undershoot come from 8-bit samples, so printing them
    // without decimals loses nothing.
    std::snprintf(text, sizeof text,
                  "amplitude %.3f %.3f %.3f (0.5, 0.7, 0.9 Nyquist), aliasing %.3f %.3f %.3f "
                  "(1.2x, 2x, 1.5-3x), zone plate %.3f, overshoot %.0f, undershoot %.0f, photo "
                  "%.1f dB, bias %.3f, lines %.2f",
                  f.keptAtHalf, f.keptAt07, f.keptAt09, f.aliasAt12, f.aliasAt2, f.aliasAbove15,
                  f.zonePlate, f.overshoot, f.undershoot, f.photoPsnr, f.meanBias,
                  f.linesFromLanczos);
    return text;
}
