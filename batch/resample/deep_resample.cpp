#include "batch/resample/deep_resample.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// The old pixels one new pixel is made of along one side, and their weights
// (which add up to 1).
struct Contribution {
    int first = 0;
    std::vector<float> weights;
};

// The same boxes as the 8-bit average (see area_average.h): new pixel i
// covers old coordinates [i, i + 1) * old / new, and an old pixel belongs to
// it when its centre lies inside; each counts alike.
std::vector<Contribution> AreaContributions(int oldLength, int newLength)
{
    std::vector<Contribution> all(static_cast<size_t>(newLength));
    int64_t v = 0;
    for (Contribution& c : all) {
        c.first = static_cast<int>(v / newLength);
        v += oldLength;
        const int last = static_cast<int>(v % newLength != 0 ? v / newLength : v / newLength - 1);
        c.weights.assign(static_cast<size_t>(last - c.first + 1), 1.0f / (last - c.first + 1));
    }
    return all;
}

double SplineCube(double value)
{
    return value <= 0 ? 0 : value * value * value;
}

// The cubic B-spline, as the toolkit's bicubic rescale weighs its taps.
double SplineWeight(double value)
{
    return (SplineCube(value + 2) - 4 * SplineCube(value + 1) + 6 * SplineCube(value) -
            4 * SplineCube(value - 1)) /
           6;
}

// As the toolkit maps them: the first and last new pixels fall on the first
// and last old ones; four taps around each, the edges repeated.
std::vector<Contribution> BicubicContributions(int oldLength, int newLength)
{
    const double scale = newLength > 1 ? static_cast<double>(oldLength - 1) / (newLength - 1) : 0;
    std::vector<Contribution> all(static_cast<size_t>(newLength));
    for (int i = 0; i < newLength; ++i) {
        const double position = i * scale;
        const int base = static_cast<int>(position);
        const double fraction = position - base;
        Contribution& c = all[static_cast<size_t>(i)];
        // Taps beyond an edge count for the edge pixel: the run is laid out
        // from the first tap that lies inside.
        c.first = std::max(0, base - 1);
        const int last = std::min(oldLength - 1, base + 2);
        c.weights.assign(static_cast<size_t>(last - c.first + 1), 0.0f);
        for (int k = -1; k <= 2; ++k) {
            const int old = std::min(oldLength - 1, std::max(0, base + k));
            c.weights[static_cast<size_t>(old - c.first)] +=
                static_cast<float>(SplineWeight(k - fraction));
        }
    }
    return all;
}

}  // namespace

DeepImage RescaledDeep(const DeepImage& image, PixelSize size)
{
    const int width = static_cast<int>(size.width), height = static_cast<int>(size.height);
    const bool shrinking = width < image.width && height < image.height;
    const std::vector<Contribution> across = shrinking
                                                 ? AreaContributions(image.width, width)
                                                 : BicubicContributions(image.width, width);
    const std::vector<Contribution> down = shrinking ? AreaContributions(image.height, height)
                                                     : BicubicContributions(image.height, height);
    const int channels = image.channels;
    const bool alpha = image.HasAlpha();
    const int colours = alpha ? channels - 1 : channels;

    // Across first, every old row into a row of the new width, with the
    // colours multiplied by their alpha (as a fraction).
    const size_t newRow = static_cast<size_t>(width) * channels;
    std::vector<float> narrowed(newRow * static_cast<size_t>(image.height));
    std::vector<float> premultiplied(image.RowSamples());
    for (int y = 0; y < image.height; ++y) {
        const uint16_t* row = image.Row(y);
        for (int x = 0; x < image.width; ++x) {
            const uint16_t* pixel = row + static_cast<size_t>(x) * channels;
            float* out = premultiplied.data() + static_cast<size_t>(x) * channels;
            const float opacity = alpha ? pixel[colours] / 65535.0f : 1.0f;
            for (int c = 0; c < colours; ++c)
                out[c] = pixel[c] * opacity;
            if (alpha)
                out[colours] = pixel[colours];
        }
        float* into = narrowed.data() + newRow * static_cast<size_t>(y);
        for (int x = 0; x < width; ++x) {
            const Contribution& c = across[static_cast<size_t>(x)];
            float* sum = into + static_cast<size_t>(x) * channels;
            for (size_t k = 0; k < c.weights.size(); ++k) {
                const float* from =
                    premultiplied.data() + static_cast<size_t>(c.first + static_cast<int>(k)) * channels;
                for (int s = 0; s < channels; ++s)
                    sum[s] += from[s] * c.weights[k];
            }
        }
    }

    DeepImage result = image;
    result.samples.clear();
    result.Allocate(width, height, channels);
    std::vector<float> sum(newRow);
    for (int y = 0; y < height; ++y) {
        const Contribution& c = down[static_cast<size_t>(y)];
        std::fill(sum.begin(), sum.end(), 0.0f);
        for (size_t k = 0; k < c.weights.size(); ++k) {
            const float* from = narrowed.data() + newRow * static_cast<size_t>(c.first + static_cast<int>(k));
            for (size_t i = 0; i < newRow; ++i)
                sum[i] += from[i] * c.weights[k];
        }
        uint16_t* out = result.Row(y);
        for (int x = 0; x < width; ++x) {
            const float* pixel = sum.data() + static_cast<size_t>(x) * channels;
            uint16_t* to = out + static_cast<size_t>(x) * channels;
            const float opacity = alpha ? pixel[colours] / 65535.0f : 1.0f;
            for (int s = 0; s < channels; ++s) {
                float value = pixel[s];
                if (alpha && s < colours)
                    value = opacity > 0 ? value / opacity : 0;
                to[s] = static_cast<uint16_t>(std::lround(std::min(65535.0f, std::max(0.0f, value))));
            }
        }
    }
    return result;
}
