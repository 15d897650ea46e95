#include "batch/formats/image_handlers.h"

#include <wx/image.h>

#include "batch/formats/pnm/pnm_handler.h"

void RegisterImageHandlers()
{
    wxInitAllImageHandlers();
    // In the toolkit's place in the list, so that formats are still
    // recognised from their content in the same order.
    for (auto node = wxImage::GetHandlers().GetFirst(); node; node = node->GetNext())
        if (static_cast<wxImageHandler*>(node->GetData())->GetType() == wxBITMAP_TYPE_PNM) {
            delete node->GetData();
            node->SetData(new PnmHandler);
        }
}
