/*
 * Picks how far libjpeg may shrink a JPEG while decoding it, and turns the chosen size back into
 * its scale by repeating the same rounding.
 */
#include "batch/formats/jpeg/jpeg_shrink_on_load.h"

#include <initializer_list>

#include "batch/formats/decode_scaling.h"

namespace {

// libjpeg rounds a scaled side up.
PixelSize Reduced(PixelSize stored, long denominator)
{
    return {(stored.width + denominator - 1) / denominator,
            (stored.height + denominator - 1) / denominator};
}

}  // namespace

PixelSize ShrinkOnLoadSize(PixelSize stored, PixelSize target, bool evenSubsampling)
{
    // Smallest decode first: 4000x3000 for a 400x300 target, at a factor of 3, fails at 500x375
    // and 1000x750, then gives 2000x1500.
    for (long denominator : {8, 4, 2}) {
        const PixelSize decoded = Reduced(stored, denominator);
        if ((evenSubsampling || denominator == 2) &&
            decoded.width >= kLeastReducedDecodeFactor * target.width &&
            decoded.height >= kLeastReducedDecodeFactor * target.height)
            return decoded;
    }
    return stored;
}

int ShrinkOnLoadScale(PixelSize stored, PixelSize decoded)
{
    for (int denominator : {8, 4, 2})
        if (Reduced(stored, denominator) == decoded)
            return denominator;
    return 1;
}
