#include "batch/resample/target_size.h"

#include <algorithm>

namespace {

// side * percent / 100, rounded half up, at least 1. Image sides fit in 31
// bits; clamping the percentage to 2^31 keeps the 64-bit product exact.
long ScaleSide(long side, long percent)
{
    const long long p = std::min<long long>(percent, 1LL << 31);
    const long long scaled = (static_cast<long long>(side) * p + 50) / 100;
    return static_cast<long>(std::clamp<long long>(scaled, 1, 1LL << 31));
}

}  // namespace

PixelSize TargetSize(const SizeRequest& request, PixelSize original)
{
    if (request.mode == SizeMode::Pixel)
        return {request.width, request.height};
    return {ScaleSide(original.width, request.width), ScaleSide(original.height, request.height)};
}

PixelSize ScaledLike(PixelSize size, PixelSize reference, PixelSize referenceTarget)
{
    const auto scale = [](long side, long from, long to) {
        const long long scaled = (2LL * side * to + from) / (2LL * from);
        return static_cast<long>(std::clamp<long long>(scaled, 1, 1LL << 31));
    };
    return {scale(size.width, reference.width, referenceTarget.width),
            scale(size.height, reference.height, referenceTarget.height)};
}
