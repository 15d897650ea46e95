#pragma once

// A width and height in pixels.
struct PixelSize {
    long width = 0;
    long height = 0;
};

inline bool operator==(PixelSize a, PixelSize b)
{
    return a.width == b.width && a.height == b.height;
}

// The largest image we make or read: anything beyond this is a typing slip
// or a damaged header, and would ask for gigabytes of memory.
constexpr long kMaxSide = 65535;
constexpr long long kMaxArea = 1LL << 28;

// True when both sides are at least 1 and the size is within the limits above.
inline bool IsAcceptableSize(PixelSize size)
{
    return size.width >= 1 && size.height >= 1 && size.width <= kMaxSide &&
           size.height <= kMaxSide &&
           static_cast<long long>(size.width) * size.height <= kMaxArea;
}
