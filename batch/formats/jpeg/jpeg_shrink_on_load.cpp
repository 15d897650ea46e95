#include "batch/formats/jpeg/jpeg_shrink_on_load.h"

#include <initializer_list>

PixelSize ShrinkOnLoadSize(PixelSize stored, PixelSize target)
{
    for (long denominator : {8, 4, 2}) {
        // libjpeg rounds a scaled side up.
        const PixelSize decoded{(stored.width + denominator - 1) / denominator,
                                (stored.height + denominator - 1) / denominator};
        if (decoded.width >= 3 * target.width && decoded.height >= 3 * target.height)
            return decoded;
    }
    return stored;
}
