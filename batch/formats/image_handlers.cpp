#include "batch/formats/image_handlers.h"

#include <wx/image.h>

#include "batch/formats/jpeg/jpeg_handler.h"
#include "batch/formats/pnm/pnm_handler.h"
#if TOSKAVEL_NEWER_FORMATS
#include "batch/formats/avif/avif_handler.h"
#include "batch/formats/heif/heif_handler.h"
#include "batch/formats/jxl/jxl_handler.h"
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

}  // namespace

void RegisterImageHandlers()
{
    wxInitAllImageHandlers();
    ReplaceHandler(new JpegHandler);
    ReplaceHandler(new PnmHandler);
#if TOSKAVEL_NEWER_FORMATS
    wxImage::AddHandler(new WebpHandler);
    wxImage::AddHandler(new AvifHandler);
    wxImage::AddHandler(new HeifHandler);
    wxImage::AddHandler(new JxlHandler);
#endif
}
