#include "tests/support/resampling_figures.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include <wx/mstream.h>

#include "batch/pipeline/rescale_bytes.h"

namespace {

Bytes Encoded(const Picture& picture, SourceFormat format)
{
    const wxImage image = ToImage(picture);
    return format == SourceFormat::Png ? EncodedPng(image) : EncodedJpeg444(image);
}

wxImage Decoded(const Bytes& bytes)
{
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    return wxImage(stream);
}

int NewLength(int length, int percent)
{
    return std::max(1, static_cast<int>(std::lround(length * percent / 100.0)));
}

// The source frequency of a grating `times` the copy's Nyquist frequency.
double SourceFrequency(double times, int percent)
{
    return times * 0.5 * NewLength(kTestPictureSide, percent) / kTestPictureSide;
}

// A kernel's reach into the copy, where edges may count.
constexpr int kMargin = 4;

}  // namespace

Picture RescaledThroughPipeline(const Picture& picture, SourceFormat format, int percent,
                                RescaleSettings settings)
{
    settings.size = {percent, percent, SizeMode::Percentage};
    RescaledBytes result;
    if (RescaleBytes(Encoded(picture, format), wxBITMAP_TYPE_PNG, settings, result) !=
        FileOutcome::Written)
        return {};
    const wxImage copy = Decoded(result.encoded);
    return copy.IsOk() ? FromImage(copy, picture.channels) : Picture();
}

Picture AsDecoded(const Picture& picture, SourceFormat format)
{
    return FromImage(Decoded(Encoded(picture, format)), picture.channels);
}

Picture TestPhotoPart()
{
    const wxImage photo(kTestPhoto, wxBITMAP_TYPE_JPEG);
    if (!photo.IsOk())
        return {};
    return PhotoPart(photo, kTestPictureSide, kTestPictureSide);
}

ResamplingFigures MeasureResampling(RescaleSettings settings, SourceFormat format, int percent)
{
    const int side = kTestPictureSide;
    const int newSide = NewLength(side, percent);
    const double scale = static_cast<double>(side) / newSide;
    const auto copyOf = [&](const Picture& picture) {
        return RescaledThroughPipeline(picture, format, percent, settings);
    };
    ResamplingFigures figures;

    const auto kept = [&](double times) {
        double least = 1e9;
        for (Direction direction : {Direction::Across, Direction::Down}) {
            const Picture copy = copyOf(Grating(side, side, SourceFrequency(times, percent), direction));
            least = std::min(least, KeptAmplitude(copy, times * 0.5, direction, kMargin));
        }
        return least;
    };
    figures.keptAtHalf = kept(0.5);
    figures.keptAt07 = kept(0.7);
    figures.keptAt09 = kept(0.9);

    const auto left = [&](double times) {
        double most = 0;
        for (Direction direction : {Direction::Across, Direction::Down})
            most = std::max(most, LeftOver(copyOf(Grating(side, side, SourceFrequency(times, percent),
                                                          direction)),
                                           kMargin));
        return most;
    };
    // A source holds frequencies below half a cycle a pixel: what it cannot
    // hold is not measured.
    const auto holds = [&](double times) { return SourceFrequency(times, percent) < 0.48; };
    figures.aliasAt12 = left(1.2);
    figures.aliasAt2 = holds(2) ? left(2) : 0;
    for (double times : {1.5, 2.0, 3.0})
        if (holds(times))
            figures.aliasAbove15 = std::max(figures.aliasAbove15, left(times));

    // Rings up to 0.48 cycles a pixel in the far corner.
    const double spread = std::hypot(side, side) / 0.48;
    figures.zonePlate =
        ZonePlateLeftOver(copyOf(ZonePlate(side, side, spread)), spread, scale, scale,
                          SourceFrequency(1.5, percent), 0.45, kMargin);

    const Picture edge = copyOf(StepEdge(side, side, side / 2 + 3, 48, 208));
    double lowest = 255, highest = 0;
    for (int y = kMargin; y < edge.height - kMargin; ++y)
        for (int x = 0; x < edge.width; ++x) {
            lowest = std::min(lowest, edge.At(x, y));
            highest = std::max(highest, edge.At(x, y));
        }
    figures.overshoot = std::max(0.0, highest - 208);
    figures.undershoot = std::max(0.0, 48 - lowest);

    const auto reference = [&](const Picture& picture) {
        return Clamped(FloatLanczos3(AsDecoded(picture, format), newSide, newSide));
    };
    const Picture photo = TestPhotoPart();
    if (!photo.values.empty()) {
        const Picture copy = copyOf(photo);
        const Picture lanczos = reference(photo);
        figures.photoPsnr = Psnr(copy, lanczos);
        figures.meanBias = std::fabs(Mean(copy) - Mean(lanczos));
    }
    for (bool darkOnLight : {true, false}) {
        const Picture lines = OnePixelLines(side, side, 7, darkOnLight);
        figures.linesFromLanczos =
            std::max(figures.linesFromLanczos, LargestDifference(copyOf(lines), reference(lines)));
    }
    return figures;
}
