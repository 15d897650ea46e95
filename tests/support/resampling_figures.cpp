/*
 * Draws each test picture, encodes it once, sends those bytes through the batch pipeline for every
 * setting and turns the decoded copies into figures. MeasureResampling runs the whole course;
 * CopyOf makes a single copy and returns an empty picture when none could be made. Results are
 * matched by position: copy i and figure i belong to setting i throughout. Grating figures are
 * folded into what the field already holds, so a field's starting value matters.
 */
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
    // The stream reads the caller's buffer in place, so the bytes must outlive it. wxImage tells
    // the format from the data, which lets one function read PNG and JPEG, provided their handlers
    // are registered.
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    return wxImage(stream);
}

// Never below one pixel. 37% of 480 is 177.6, rounded to 178; the pipeline's copy must come out
// the same size, as it is compared with the reference sample by sample.
int NewLength(int length, int percent)
{
    return std::max(1, static_cast<int>(std::lround(length * percent / 100.0)));
}

// The source frequency of a grating `times` the copy's Nyquist frequency.
double SourceFrequency(double times, int percent)
{
    // For 1.5 times at 37% this is 1.5 * 0.5 * 178 / 480, or 0.278 cycles per source pixel.
    return times * 0.5 * NewLength(kTestPictureSide, percent) / kTestPictureSide;
}

// A kernel's reach into the copy, where edges may count.
constexpr int kMargin = 4;

// The copy of already encoded bytes; with `alongside`, made in one run
// with a copy at that percentage.
Picture CopyOf(const Bytes& encoded, int channels, int percent, RescaleSettings settings,
               int alongside = 0)
{
    settings.size = {percent, percent, SizeMode::Percentage};
    RescaledBytes result;
    if (alongside == 0) {
        if (RescaleBytes(encoded, wxBITMAP_TYPE_PNG, settings, result) != FileOutcome::Written)
            return {};
    } else {
        // The companion size is first in the list, so the copy to measure is copies[1]; its own
        // outcome is read only once the run as a whole has succeeded.
        std::vector<SizedCopy> copies;
        wxString reason;
        if (RescaleBytesToSizes(encoded, wxBITMAP_TYPE_PNG, settings,
                                {{alongside, alongside, SizeMode::Percentage}, settings.size},
                                copies, reason) != FileOutcome::Written ||
            copies[1].outcome != FileOutcome::Written)
            return {};
        result = copies[1].bytes;
    }
    const wxImage copy = Decoded(result.encoded);
    return copy.IsOk() ? FromImage(copy, channels) : Picture();
}

}  // namespace

Picture RescaledThroughPipeline(const Picture& picture, SourceFormat format, int percent,
                                RescaleSettings settings)
{
    return CopyOf(Encoded(picture, format), picture.channels, percent, settings);
}

Picture AsDecoded(const Picture& picture, SourceFormat format)
{
    return FromImage(Decoded(Encoded(picture, format)), picture.channels);
}

Picture TestPhotoPart()
{
    // Read from disk on the first call only; a photo that fails to load is remembered as an empty
    // picture too.
    static const Picture part = [] {
        const wxImage photo(kTestPhoto, wxBITMAP_TYPE_JPEG);
        return photo.IsOk() ? PhotoPart(photo, kTestPictureSide, kTestPictureSide) : Picture();
    }();
    return part;
}

std::vector<ResamplingFigures> MeasureResampling(const std::vector<RescaleSettings>& settings,
                                                 SourceFormat format, int percent,
                                                 int alongside)
{
    const int side = kTestPictureSide;
    const int newSide = NewLength(side, percent);
    const double scale = static_cast<double>(side) / newSide;
    // Each picture encoded once, its copy made with every setting.
    const auto copiesOf = [&](const Picture& picture) {
        const Bytes encoded = Encoded(picture, format);
        std::vector<Picture> copies;
        for (const RescaleSettings& setting : settings)
            copies.push_back(CopyOf(encoded, picture.channels, percent, setting, alongside));
        return copies;
    };
    std::vector<ResamplingFigures> all(settings.size());

    // Of gratings at `times` the Nyquist frequency, across and down, the
    // least (or most) of what `measure` tells of each copy, and of what the
    // figure already holds.
    const auto gratings = [&](double times, double ResamplingFigures::*figure, bool least,
                              const auto& measure) {
        for (Direction direction : {Direction::Across, Direction::Down}) {
            const std::vector<Picture> copies =
                copiesOf(Grating(side, side, SourceFrequency(times, percent), direction));
            for (size_t i = 0; i < copies.size(); ++i) {
                const double value = measure(copies[i], direction);
                double& kept = all[i].*figure;
                kept = least ? std::min(kept, value) : std::max(kept, value);
            }
        }
    };
    // The preset must be above any amplitude, since the fields start at 0 and that would win every
    // minimum.
    const auto kept = [&](double times, double ResamplingFigures::*figure) {
        for (ResamplingFigures& figures : all)
            figures.*figure = 1e9;
        // The copy's Nyquist frequency is 0.5 cycles per own pixel, so a grating at 0.7 times is
        // looked for at 0.35.
        gratings(times, figure, true, [&](const Picture& copy, Direction direction) {
            return KeptAmplitude(copy, times * 0.5, direction, kMargin);
        });
    };
    kept(0.5, &ResamplingFigures::keptAtHalf);
    kept(0.7, &ResamplingFigures::keptAt07);
    kept(0.9, &ResamplingFigures::keptAt09);

    const auto left = [&](double times, double ResamplingFigures::*figure) {
        gratings(times, figure, false,
                 [&](const Picture& copy, Direction) { return LeftOver(copy, kMargin); });
    };
    // A source holds frequencies below half a cycle a pixel: what it cannot
    // hold is not measured.
    const auto holds = [&](double times) { return SourceFrequency(times, percent) < 0.48; };
    left(1.2, &ResamplingFigures::aliasAt12);
    // At 50% a grating at 2 times would need 0.5 cycles per source pixel, so aliasAt2 keeps its 0;
    // at 37% it needs 0.371 and is measured.
    if (holds(2))
        left(2, &ResamplingFigures::aliasAt2);
    for (double times : {1.5, 2.0, 3.0})
        if (holds(times))
            left(times, &ResamplingFigures::aliasAbove15);

    // Rings up to 0.48 cycles a pixel in the far corner.
    const double spread = std::hypot(side, side) / 0.48;
    const std::vector<Picture> plates = copiesOf(ZonePlate(side, side, spread));
    for (size_t i = 0; i < plates.size(); ++i)
        all[i].zonePlate = ZonePlateLeftOver(plates[i], spread, scale, scale,
                                             SourceFrequency(1.5, percent), 0.45, kMargin);

    // The edge is at column 243, which at 50% is 121.5 in the copy: the middle of a new pixel, not
    // a boundary between two.
    const std::vector<Picture> edges = copiesOf(StepEdge(side, side, side / 2 + 3, 48, 208));
    for (size_t i = 0; i < edges.size(); ++i) {
        const Picture& edge = edges[i];
        double lowest = 255, highest = 0;
        for (int y = kMargin; y < edge.height - kMargin; ++y)
            for (int x = 0; x < edge.width; ++x) {
                lowest = std::min(lowest, edge.At(x, y));
                highest = std::max(highest, edge.At(x, y));
            }
        all[i].overshoot = std::max(0.0, highest - 208);
        all[i].undershoot = std::max(0.0, 48 - lowest);
    }

    // Starting from the decoded bytes puts any JPEG loss in the reference as well, so it does not
    // count against the resampler. The reference is not rounded, so even a perfect 8-bit copy may
    // differ by half a level.
    const auto reference = [&](const Picture& picture) {
        return Clamped(FloatLanczos3(AsDecoded(picture, format), newSide, newSide));
    };
    const Picture photo = TestPhotoPart();
    // Without the photo, photoPsnr and meanBias stay 0.
    if (!photo.values.empty()) {
        const std::vector<Picture> copies = copiesOf(photo);
        const Picture lanczos = reference(photo);
        for (size_t i = 0; i < copies.size(); ++i) {
            all[i].photoPsnr = Psnr(copies[i], lanczos);
            all[i].meanBias = std::fabs(Mean(copies[i]) - Mean(lanczos));
        }
    }
    for (bool darkOnLight : {true, false}) {
        const Picture lines = OnePixelLines(side, side, 7, darkOnLight);
        const std::vector<Picture> copies = copiesOf(lines);
        const Picture lanczos = reference(lines);
        for (size_t i = 0; i < copies.size(); ++i)
            all[i].linesFromLanczos =
                std::max(all[i].linesFromLanczos, LargestDifference(copies[i], lanczos));
    }
    return all;
}
