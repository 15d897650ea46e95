/*
 * Plans which of several sizes can be resampled from a larger copy instead of from the image, then
 * makes them in that order. CascadeSources gives each size the index of its source, or -1 for the
 * image; RescaledCascadingToSizes goes through the sources and makes all the sizes that share one
 * in a single call. Results keep the order of the sizes asked for.
 */
#include "batch/resample/size_cascade.h"

#include <algorithm>
#include <numeric>

#include "batch/formats/decode_scaling.h"
#include "batch/resample/high_quality_rescale.h"

namespace {

bool Cascades(const Resampling& resampling)
{
    return !resampling.sharpen && !resampling.linearLight &&
           (resampling.kernel == ResamplingKernel::Lanczos3 ||
            resampling.kernel == ResamplingKernel::Mitchell);
}

bool FarLarger(PixelSize larger, PixelSize smaller)
{
    return larger.width >= kLeastReducedDecodeFactor * smaller.width &&
           larger.height >= kLeastReducedDecodeFactor * smaller.height;
}

}  // namespace

std::vector<int> CascadeSources(const std::vector<PixelSize>& sizes, const Resampling& resampling)
{
    std::vector<int> sources(sizes.size(), -1);
    // With every entry left at -1, all the sizes fall into one group made from the image.
    if (!Cascades(resampling))
        return sources;
    // The smallest copy far enough above it: the least work.
    for (size_t i = 0; i < sizes.size(); ++i)
        for (size_t j = 0; j < sizes.size(); ++j) {
            if (j == i || !FarLarger(sizes[j], sizes[i]))
                continue;
            // At a factor of 3, proportional widths 2700, 900, 300 get sources -1, 0, 1: 300 takes
            // 900 over 2700. Of equal widths the first listed stays.
            if (sources[i] < 0 || sizes[j].width < sizes[static_cast<size_t>(sources[i])].width)
                sources[i] = static_cast<int>(j);
        }
    return sources;
}

std::vector<wxImage> RescaledCascadingToSizes(const wxImage& image,
                                              const std::vector<PixelSize>& sizes,
                                              const Resampling& resampling, DecodeScale decoded)
{
    const std::vector<int> sources = CascadeSources(sizes, resampling);
    std::vector<wxImage> made(sizes.size());
    // A size's source is always wider than it: made from the image first,
    // then from each copy in turn, the widest first, every source is made
    // before it is needed.
    std::vector<int> order(sizes.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&sizes](int a, int b) {
        return sizes[static_cast<size_t>(a)].width > sizes[static_cast<size_t>(b)].width;
    });
    // Put in only after the sort, whose comparison uses each entry as an index into `sizes`.
    order.insert(order.begin(), -1);
    for (const int from : order) {
        std::vector<size_t> these;
        std::vector<PixelSize> targets;
        for (size_t i = 0; i < sizes.size(); ++i)
            if (sources[i] == from) {
                // Both lists grow together, so that scaled[k] below belongs at made[these[k]].
                these.push_back(i);
                targets.push_back(sizes[i]);
            }
        if (these.empty())
            continue;
        // `decoded` goes only with the image; a copy is resampled with the default.
        std::vector<wxImage> scaled =
            from < 0
                ? RescaledHighQualityToSizes(image, targets, resampling, decoded)
                : RescaledHighQualityToSizes(made[static_cast<size_t>(from)], targets, resampling);
        for (size_t k = 0; k < these.size(); ++k)
            made[these[k]] = std::move(scaled[k]);
    }
    return made;
}
