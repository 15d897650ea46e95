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

// side * to / from, rounded half up, at least 1.
long ScaleSideBy(long side, long to, long from)
{
    const long long scaled = (2LL * side * to + from) / (2LL * from);
    return static_cast<long>(std::clamp<long long>(scaled, 1, 1LL << 31));
}

// The largest size with the original's proportions within width x height:
// the side that reaches its bound first takes it exactly.
PixelSize FitInside(PixelSize original, long width, long height)
{
    if (static_cast<long long>(width) * original.height <=
        static_cast<long long>(height) * original.width)
        return {width, ScaleSideBy(original.height, width, original.width)};
    return {ScaleSideBy(original.width, height, original.height), height};
}

// The smallest size with the original's proportions that covers width x
// height: the side that reaches its bound last takes it exactly.
PixelSize Cover(PixelSize original, long width, long height)
{
    if (static_cast<long long>(width) * original.height >=
        static_cast<long long>(height) * original.width)
        return {width, ScaleSideBy(original.height, width, original.width)};
    return {ScaleSideBy(original.width, height, original.height), height};
}

bool HasArea(PixelSize size)
{
    return size.width > 0 && size.height > 0;
}

PixelSize Unshrunk(const SizeRequest& request, PixelSize original)
{
    if (request.mode == SizeMode::Percentage)
        return {ScaleSide(original.width, request.width),
                ScaleSide(original.height, request.height)};
    if ((request.fit == Fit::Inside || request.fit == Fit::Pad) && HasArea(original))
        return FitInside(original, request.width, request.height);
    return {request.width, request.height};
}

PixelSize NoLargerThan(PixelSize size, PixelSize bound)
{
    return {std::min(size.width, bound.width), std::min(size.height, bound.height)};
}

}  // namespace

PixelSize TargetSize(const SizeRequest& request, PixelSize original)
{
    if (request.mode == SizeMode::Pixel && request.fit == Fit::Pad)
        return {request.width, request.height};
    const PixelSize target = Unshrunk(request, original);
    return request.onlyShrink ? NoLargerThan(target, original) : target;
}

PixelSize CoverSize(const SizeRequest& request, PixelSize original)
{
    if (request.mode == SizeMode::Pixel && request.fit == Fit::Pad) {
        const PixelSize fitted = Unshrunk(request, original);
        return request.onlyShrink ? NoLargerThan(fitted, original) : fitted;
    }
    if (request.mode != SizeMode::Pixel || request.fit != Fit::Fill || !HasArea(original))
        return TargetSize(request, original);
    const PixelSize cover = Cover(original, request.width, request.height);
    // Not enlarged, the picture keeps its own size and only loses what lies
    // outside the target.
    if (request.onlyShrink && cover.width > original.width)
        return original;
    return cover;
}

PixelSize CutToShape(PixelSize size, PixelSize shape)
{
    if (static_cast<long long>(size.width) * shape.height >
        static_cast<long long>(size.height) * shape.width)
        return {ScaleSideBy(size.height, shape.width, shape.height), size.height};
    return {size.width, ScaleSideBy(size.width, shape.height, shape.width)};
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
