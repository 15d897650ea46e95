#include "batch/formats/decode_scaling.h"

#include "batch/formats/jpeg/jpeg_shrink_on_load.h"

PixelSize ScaledDecodeSize(DecodeScaling scaling, PixelSize stored, PixelSize target,
                           bool evenSubsampling)
{
    switch (scaling) {
    case DecodeScaling::Eighths:
        return ShrinkOnLoadSize(stored, target, evenSubsampling);
    case DecodeScaling::AnySize: {
        const PixelSize decoded{kAnySizeDecodeFactor * target.width,
                                kAnySizeDecodeFactor * target.height};
        // Closer to the stored size, the gain is small and the two averages
        // in a row, of uneven steps, blur fine detail.
        return 2 * decoded.width <= stored.width && 2 * decoded.height <= stored.height ? decoded
                                                                                      : stored;
    }
    case DecodeScaling::Half: {
        // Kept to the rule of libjpeg's reduced decodes.
        const PixelSize half{(stored.width + 1) / 2, (stored.height + 1) / 2};
        return half.width >= kLeastReducedDecodeFactor * target.width &&
                       half.height >= kLeastReducedDecodeFactor * target.height
                   ? half
                   : stored;
    }
    case DecodeScaling::None:
        break;
    }
    return stored;
}
