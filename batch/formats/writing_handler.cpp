#include "batch/formats/writing_handler.h"

#include <wx/filename.h>

namespace {

// Handlers the toolkit registers for reading only.
bool CanWrite(const wxImageHandler& handler)
{
    const wxBitmapType type = handler.GetType();
    return type != wxBITMAP_TYPE_ANI && type != wxBITMAP_TYPE_IFF;
}

bool HasExtension(const wxImageHandler& handler, const wxString& ext)
{
    return handler.GetExtension().IsSameAs(ext, false) ||
           handler.GetAltExtensions().Index(ext, false) != wxNOT_FOUND;
}

}  // namespace

wxImageHandler* FindWritingHandler(const wxString& fileName)
{
    const wxString ext = wxFileName(fileName).GetExt();
    if (ext.empty())
        return nullptr;
    for (wxObject* object : wxImage::GetHandlers()) {
        auto* handler = static_cast<wxImageHandler*>(object);
        if (HasExtension(*handler, ext) && CanWrite(*handler))
            return handler;
    }
    return nullptr;
}
