#include "batch/pipeline/content_load.h"

#include <wx/log.h>
#include <wx/mstream.h>

#include "batch/headers/header_check.h"

bool LoadByContent(const Bytes& file, wxImage& image)
{
    wxString refusal;
    for (wxList::compatibility_iterator node = wxImage::GetHandlers().GetFirst(); node;
         node = node->GetNext()) {
        auto* handler = static_cast<wxImageHandler*>(node->GetData());
        wxMemoryInputStream stream(file.data(), file.size());
        if (!handler->CanRead(stream))
            continue;
        const wxString problem = FindHeaderProblem(file, handler->GetType());
        if (!problem.empty()) {
            if (refusal.empty())
                refusal = problem;
            continue;
        }
        if (image.LoadFile(stream, handler->GetType()) && image.IsOk())
            return true;
    }
    if (!refusal.empty())
        wxLogError("%s", refusal);
    return false;
}
