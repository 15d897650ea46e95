#include "batch/formats/quality_scale.h"

#include "batch/formats/bitmap_types.h"
#include "batch/formats/jpeg/jpeg_quality.h"
#if TOSKAVEL_WEBP
#include "batch/formats/webp/webp_handler.h"
#endif
#if TOSKAVEL_AVIF
#include "batch/formats/avif/avif_handler.h"
#endif
#if TOSKAVEL_HEIF
#include "batch/formats/heif/heif_handler.h"
#endif
#if TOSKAVEL_JXL
#include "batch/formats/jxl/jxl_handler.h"
#endif

bool HasQualityScale(wxBitmapType type)
{
    return type == wxBITMAP_TYPE_JPEG || type == kBitmapTypeWebp || type == kBitmapTypeAvif ||
           type == kBitmapTypeHeif || type == kBitmapTypeJxl;
}

int DefaultQualityOf(wxBitmapType type)
{
#if TOSKAVEL_WEBP
    if (type == kBitmapTypeWebp)
        return kDefaultWebpQuality;
#endif
#if TOSKAVEL_AVIF
    if (type == kBitmapTypeAvif)
        return kDefaultAvifQuality;
#endif
#if TOSKAVEL_HEIF
    if (type == kBitmapTypeHeif)
        return kDefaultHeicQuality;
#endif
#if TOSKAVEL_JXL
    if (type == kBitmapTypeJxl)
        return kDefaultJxlQuality;
#endif
    return kFallbackJpegQuality;
}
