#pragma once

#include <vector>

#include <wx/image.h>

#include "batch/base/bytes.h"

// Pictures that show how a resampler treats detail, and what is measured
// on its copies: the figures the resampling tests and the benchmark's
// quality job assert and print.

// Samples in doubles, `channels` (1 or 3) to a pixel, rows top down.
struct Picture {
    int width = 0;
    int height = 0;
    int channels = 1;
    std::vector<double> values;

    double At(int x, int y, int c = 0) const
    {
        return values[(static_cast<size_t>(y) * width + x) * channels + c];
    }
};

// Which way a grating's stripes change: along the rows (vertical stripes)
// or down the columns.
enum class Direction { Across, Down };

constexpr double kGratingMean = 128;
constexpr double kGratingAmplitude = 100;

// A sinusoid of `cyclesPerPixel` in `direction`, around kGratingMean by
// kGratingAmplitude, its phase one radian at the first pixel's left edge
// (so that an alias at a whole number of cycles a pixel shows).
Picture Grating(int width, int height, double cyclesPerPixel, Direction direction);

// Rings whose frequency grows with the distance from the top left corner,
// `cyclesPerPixel` = distance / spread, around kGratingMean.
Picture ZonePlate(int width, int height, double spread);

// Dark to the left of column `at`, light from it on.
Picture StepEdge(int width, int height, int at, double dark, double light);

// One-pixel lines every `spacing` columns and rows, dark on light or light
// on dark.
Picture OnePixelLines(int width, int height, int spacing, bool darkOnLight);

// The middle `width` x `height` of an image, in colour.
Picture PhotoPart(const wxImage& photo, int width, int height);

// The picture as an 8-bit image (grey as three equal channels), rounded.
wxImage ToImage(const Picture& picture);
// The image's samples: grey pictures come back as their green channel.
Picture FromImage(const wxImage& image, int channels);

// Encoded without loss, or as a JPEG of quality 100 with every channel at
// full resolution (4:4:4).
Bytes EncodedPng(const wxImage& image);
Bytes EncodedJpeg444(const wxImage& image);

// A Lanczos 3 computed in doubles: each new pixel at the picture's
// coordinates (centres at (i + 0.5) * old / new), the kernel widened by
// the factor when shrinking, pixels beyond an edge taken as the edge's.
Picture FloatLanczos3(const Picture& source, int width, int height);

// The exact area average in doubles: each old pixel weighted by how much
// of it lies under the new one.
Picture FloatAreaAverage(const Picture& source, int width, int height);

// The amplitude of the sinusoid of `cyclesPerPixel` (of the copy's own
// pixels) in `direction`, fitted by least squares to every row (or column)
// `margin` pixels in from the ends, averaged; over kGratingAmplitude.
double KeptAmplitude(const Picture& copy, double cyclesPerPixel, Direction direction,
                     int margin);

// What is left of a grating that should have vanished: the root mean
// square of the samples' deviation from kGratingMean (an alias may be a
// shift of all of them), times the square root of two (a sinusoid's
// amplitude), over kGratingAmplitude; `margin` pixels in from every edge.
double LeftOver(const Picture& copy, int margin);

// The same, only over the pixels whose centres lie where the zone plate's
// frequency across or down is at least `from` cycles per pixel of the
// source, and its frequency at most `to`, the
// copy having `scaleX` x `scaleY` source pixels to each of its own.
double ZonePlateLeftOver(const Picture& copy, double spread, double scaleX, double scaleY,
                         double from,
                         double to, int margin);

// Held within 0 to 255, as every 8-bit copy is.
Picture Clamped(Picture picture);

double Mean(const Picture& picture);
double LargestDifference(const Picture& a, const Picture& b);
double Psnr(const Picture& a, const Picture& b);
