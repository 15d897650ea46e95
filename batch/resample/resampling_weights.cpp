#include "batch/resample/resampling_weights.h"

#include <algorithm>
#include <cmath>

namespace {

// One new pixel's weights, by old pixel, before they are laid out.
struct Run {
    int first = 0;
    std::vector<double> weights;
};

// Every old pixel under the new pixel's box weighs the part of it inside:
// the exact area average, whole factor or not.
Run AreaRun(double start, double end, int oldLength)
{
    Run run;
    run.first = std::max(0, static_cast<int>(std::floor(start)));
    const int last = std::min(oldLength - 1, static_cast<int>(std::ceil(end)) - 1);
    for (int i = run.first; i <= last; ++i)
        run.weights.push_back(std::min<double>(end, i + 1) - std::max<double>(start, i));
    return run;
}

// The kernel at each old pixel's centre, widened by `width`; pixels beyond
// an edge count as the edge pixel.
Run KernelRun(ResamplingKernel kernel, double centre, double width, int oldLength)
{
    const double reach = KernelRadius(kernel) * width;
    const int from = static_cast<int>(std::floor(centre - reach));
    const int to = static_cast<int>(std::ceil(centre + reach));
    Run run;
    run.first = std::clamp(from, 0, oldLength - 1);
    const int last = std::clamp(to, 0, oldLength - 1);
    run.weights.assign(static_cast<size_t>(last - run.first + 1), 0.0);
    for (int i = from; i <= to; ++i) {
        const double weight = KernelWeight(kernel, (i + 0.5 - centre) / width);
        run.weights[static_cast<size_t>(std::clamp(i, 0, oldLength - 1) - run.first)] += weight;
    }
    return run;
}

Run NearestRun(double centre, int oldLength)
{
    return {std::clamp(static_cast<int>(std::floor(centre)), 0, oldLength - 1), {1.0}};
}

// The sharpening after shrinking, along the new pixels: 1 + a (1 - cos 2 pi f)
// + b (1 - cos 4 pi f) + c (1 - cos 6 pi f) at f cycles a pixel, which lifts
// the top of the band (1.20 at 0.9 of the Nyquist frequency, 1.08 at 0.7)
// and leaves the rest (within 0.5% up to half of it), so that a copy keeps
// 0.8 of the top without lifting what a grating above the Nyquist frequency
// leaves at 0.8 of it (1.14) by much.
constexpr double kSharpenA = 0.094;
constexpr double kSharpenB = -0.057;
constexpr double kSharpenC = 0.020;
constexpr int kSharpenReach = 3;
constexpr double kSharpening[2 * kSharpenReach + 1] = {
    -kSharpenC / 2, -kSharpenB / 2, -kSharpenA / 2, 1 + kSharpenA + kSharpenB + kSharpenC,
    -kSharpenA / 2, -kSharpenB / 2, -kSharpenC / 2};

// Each run, normalised, made the sum of its neighbours' by the sharpening
// weights (the first and last new pixels standing in beyond the ends).
std::vector<Run> Sharpened(const std::vector<Run>& runs)
{
    const int count = static_cast<int>(runs.size());
    std::vector<Run> sharpened(runs.size());
    for (int i = 0; i < count; ++i) {
        int first = runs[i].first, last = first;
        for (int k = -kSharpenReach; k <= kSharpenReach; ++k) {
            const Run& run = runs[static_cast<size_t>(std::clamp(i + k, 0, count - 1))];
            first = std::min(first, run.first);
            last = std::max(last, run.first + static_cast<int>(run.weights.size()) - 1);
        }
        Run& made = sharpened[static_cast<size_t>(i)];
        made.first = first;
        made.weights.assign(static_cast<size_t>(last - first + 1), 0.0);
        for (int k = -kSharpenReach; k <= kSharpenReach; ++k) {
            const Run& run = runs[static_cast<size_t>(std::clamp(i + k, 0, count - 1))];
            double total = 0;
            for (double weight : run.weights)
                total += weight;
            for (size_t j = 0; j < run.weights.size(); ++j)
                made.weights[static_cast<size_t>(run.first - first) + j] +=
                    kSharpening[k + kSharpenReach] * run.weights[j] / total;
        }
    }
    return sharpened;
}

}  // namespace

AxisWeights WeightsAlong(const Resampling& resampling, int oldLength, int newLength,
                         double extent)
{
    const ResamplingKernel kernel = resampling.kernel;
    const double step = extent / newLength;
    std::vector<Run> runs(static_cast<size_t>(newLength));
    for (int i = 0; i < newLength; ++i) {
        const double centre = (i + 0.5) * step;
        Run& run = runs[static_cast<size_t>(i)];
        switch (kernel) {
        case ResamplingKernel::Area:
            run = AreaRun(i * step, (i + 1) * step, oldLength);
            break;
        case ResamplingKernel::Nearest:
            run = NearestRun(centre, oldLength);
            break;
        default:
            run = KernelRun(kernel, centre, std::max(1.0, step), oldLength);
        }
        // Trimmed of the zero weights at its ends, which the kernel's own
        // zeros and the whole pixels of a box leave.
        while (run.weights.size() > 1 && run.weights.back() == 0)
            run.weights.pop_back();
        while (run.weights.size() > 1 && run.weights.front() == 0) {
            run.weights.erase(run.weights.begin());
            ++run.first;
        }
    }
    const bool blends = kernel != ResamplingKernel::Nearest;
    if (resampling.sharpen && blends && step > 1)
        runs = Sharpened(runs);
    AxisWeights axis;
    if (resampling.linearLight && blends)
        for (int i = 0; i < newLength; ++i) {
            const double centre = (i + 0.5) * step, width = std::max(1.0, step);
            const int last = std::clamp(static_cast<int>(std::floor(centre + width - 0.5)), 0,
                                        oldLength - 1);
            axis.lobeLast.push_back(last);
            axis.lobeFirst.push_back(std::min(
                last, std::clamp(static_cast<int>(std::ceil(centre - width - 0.5)), 0,
                                 oldLength - 1)));
        }
    for (const Run& run : runs)
        axis.taps = std::max(axis.taps, static_cast<int>(run.weights.size()));
    axis.first.resize(runs.size());
    axis.weights.assign(runs.size() * static_cast<size_t>(axis.taps), 0.0f);
    for (size_t i = 0; i < runs.size(); ++i) {
        const Run& run = runs[i];
        double total = 0;
        for (double weight : run.weights)
            total += weight;
        // Every run as long as the longest, moved back from the far edge
        // where it would pass it.
        const int first = std::min(run.first, oldLength - axis.taps);
        axis.first[i] = first;
        float* weights = axis.weights.data() + i * static_cast<size_t>(axis.taps);
        for (size_t k = 0; k < run.weights.size(); ++k)
            weights[static_cast<size_t>(run.first - first) + k] =
                static_cast<float>(run.weights[k] / total);
    }
    return axis;
}

double ExtentOf(int length, const DecodeScale& decoded, long pictureLength)
{
    if (decoded.scale <= 1)
        return length;
    return std::min<double>(length, static_cast<double>(pictureLength) / decoded.scale);
}
