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

namespace {

// The formats written at a quality, each with the one it is written at when
// none is asked for. A build has the rows of the formats it can write.
struct QualityScale {
    wxBitmapType type;
    int defaultQuality;
};

const QualityScale kQualityScales[] = {
    {wxBITMAP_TYPE_JPEG, kFallbackJpegQuality},
#if TOSKAVEL_WEBP
    {kBitmapTypeWebp, kDefaultWebpQuality},
#endif
#if TOSKAVEL_AVIF
    {kBitmapTypeAvif, kDefaultAvifQuality},
#endif
#if TOSKAVEL_HEIF
    {kBitmapTypeHeif, kDefaultHeicQuality},
#endif
#if TOSKAVEL_JXL
    {kBitmapTypeJxl, kDefaultJxlQuality},
#endif
};

const QualityScale* QualityScaleOf(wxBitmapType type)
{
    for (const QualityScale& scale : kQualityScales)
        if (scale.type == type)
            return &scale;
    return nullptr;
}

}  // namespace

bool HasQualityScale(wxBitmapType type)
{
    return QualityScaleOf(type) != nullptr;
}

int DefaultQualityOf(wxBitmapType type)
{
    const QualityScale* scale = QualityScaleOf(type);
    return scale ? scale->defaultQuality : kFallbackJpegQuality;
}
