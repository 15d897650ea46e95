#pragma once

#include <vector>

#include "batch/pipeline/rescale_settings.h"
#include "tests/support/resampling_measures.h"

// How a resampling setting treats the test pictures at one factor: each
// picture made in code, encoded, rescaled by the batch pipeline (shrink-on-
// load and all) into PNG, and measured.

enum class SourceFormat { Png, Jpeg };  // JPEG: quality 100, 4:4:4

// The side of every test picture: a few hundred pixels, enough for each
// figure even at 10%.
constexpr int kTestPictureSide = 480;

// The photo the figures take a part of (from the mate-backgrounds package).
constexpr const char kTestPhoto[] = "/usr/share/backgrounds/mate/nature/Dune.jpg";

struct ResamplingFigures {
    // Of a grating at 0.5, 0.7 and 0.9 times the copy's Nyquist frequency,
    // the amplitude kept (the lesser of across and down).
    double keptAtHalf = 0, keptAt07 = 0, keptAt09 = 0;
    // Of gratings above it, what is left (the greater of across and down):
    // at 1.2 times, at 2 times, and the most at any of 1.5, 2 and 3 times
    // (those the source can hold).
    double aliasAt12 = 0, aliasAt2 = 0, aliasAbove15 = 0;
    // Of a zone plate, what is left where its rings are 1.5 times the
    // copy's Nyquist frequency and more.
    double zonePlate = 0;
    // Beyond the two levels of a step from 48 to 208.
    double overshoot = 0, undershoot = 0;
    // Of a part of a photo, against a Lanczos 3 in doubles from its full
    // decode (held within the range), and the difference of their means.
    double photoPsnr = 0;
    double meanBias = 0;
    // Of one-pixel lines, dark on light and light on dark, the largest
    // difference of any sample from that Lanczos 3.
    double linesFromLanczos = 0;
};

// The figures of each of `settings` (their kernel and options; the size is
// set to `percent`), every picture encoded once for all. With `alongside`,
// each copy is made in one run with a copy at that percentage.
std::vector<ResamplingFigures> MeasureResampling(const std::vector<RescaleSettings>& settings,
                                                 SourceFormat format, int percent,
                                                 int alongside = 0);

// The picture encoded in `format`, rescaled to `percent` with `settings`,
// decoded again; empty when the pipeline refused it.
Picture RescaledThroughPipeline(const Picture& picture, SourceFormat format, int percent,
                                RescaleSettings settings);

// What the pipeline is given for `picture` in `format`, decoded in full.
Picture AsDecoded(const Picture& picture, SourceFormat format);

// The part of kTestPhoto the figures use; empty when it cannot be read.
Picture TestPhotoPart();
