#include "batch/formats/image_handlers.h"

#include <wx/image.h>

#include "batch/formats/jpeg/jpeg_handler.h"
#include "batch/formats/png/png_handler.h"
#include "batch/formats/pnm/pnm_handler.h"
#include "batch/formats/tiff/tiff_handler.h"
// A build has the newer formats whose libraries it was made with.
#if TOSKAVEL_AVIF
#include "batch/formats/avif/avif_handler.h"
#endif
#if TOSKAVEL_HEIF
#include "batch/formats/heif/heif_handler.h"
#endif
#if TOSKAVEL_JXL
#include "batch/formats/jxl/jxl_handler.h"
#endif
#if TOSKAVEL_RAW
#include "batch/formats/raw/raw_handler.h"
#endif
#if TOSKAVEL_WEBP
#include "batch/formats/webp/webp_handler.h"
#endif

namespace {

// Puts `replacement` where the toolkit's handler of its type stands, so that
// formats are still recognised from their content in the same order.
void ReplaceHandler(wxImageHandler* replacement)
{
    for (wxList::compatibility_iterator node = wxImage::GetHandlers().GetFirst(); node;
         node = node->GetNext()) {
        auto* handler = static_cast<wxImageHandler*>(node->GetData());
        if (handler->GetType() == replacement->GetType()) {
            node->SetData(replacement);
            delete handler;
            return;
        }
    }
    wxImage::AddHandler(replacement);
}

#if TOSKAVEL_RAW
// Puts `handler` just before the toolkit's handler of `type`, so that the
// files both recognise are tried with it first.
void InsertHandlerBefore(wxImageHandler* handler, wxBitmapType type)
{
    wxList& handlers = wxImage::GetHandlers();
    for (wxList::compatibility_iterator node = handlers.GetFirst(); node; node = node->GetNext())
        if (static_cast<wxImageHandler*>(node->GetData())->GetType() == type) {
            handlers.Insert(node, handler);
            return;
        }
    wxImage::AddHandler(handler);
}
#endif

}  // namespace

void RegisterImageHandlers()
{
    wxInitAllImageHandlers();
    ReplaceHandler(new JpegHandler);
    ReplaceHandler(new PngHandler);
    ReplaceHandler(new PnmHandler);
    ReplaceHandler(new TiffHandler);
#if TOSKAVEL_WEBP
    wxImage::AddHandler(new WebpHandler);
#endif
#if TOSKAVEL_AVIF
    wxImage::AddHandler(new AvifHandler);
#endif
#if TOSKAVEL_HEIF
    wxImage::AddHandler(new HeifHandler);
#endif
#if TOSKAVEL_JXL
    wxImage::AddHandler(new JxlHandler);
#endif
#if TOSKAVEL_RAW
    // Most RAW files are TIFF files too, whose handler would read their preview.
    InsertHandlerBefore(new RawHandler, wxBITMAP_TYPE_TIFF);
#endif
}
