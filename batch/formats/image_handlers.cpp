#include "batch/formats/image_handlers.h"

#include <wx/image.h>

#include "batch/formats/avif/avif_handler.h"
#include "batch/formats/heif/heif_handler.h"
#include "batch/formats/jxl/jxl_handler.h"
#include "batch/formats/pnm/pnm_handler.h"
#include "batch/formats/webp/webp_handler.h"

void RegisterImageHandlers()
{
    wxInitAllImageHandlers();
    wxImage::AddHandler(new WebpHandler);
    wxImage::AddHandler(new AvifHandler);
    wxImage::AddHandler(new HeifHandler);
    wxImage::AddHandler(new JxlHandler);
    // In the toolkit's place in the list, so that formats are still
    // recognised from their content in the same order.
    for (auto node = wxImage::GetHandlers().GetFirst(); node; node = node->GetNext())
        if (static_cast<wxImageHandler*>(node->GetData())->GetType() == wxBITMAP_TYPE_PNM) {
            delete node->GetData();
            node->SetData(new PnmHandler);
        }
}
