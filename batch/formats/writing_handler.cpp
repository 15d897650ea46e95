/*
 * Finds the handler for saving by going through the toolkit's registered handlers in list order
 * until one matches the name's extension and can write.
 */
#include "batch/formats/writing_handler.h"

#include <wx/filename.h>

#include "batch/formats/format_table.h"

namespace {

bool HasExtension(const wxImageHandler& handler, const wxString& ext)
{
    return handler.GetExtension().IsSameAs(ext, false) ||
           handler.GetAltExtensions().Index(ext, false) != wxNOT_FOUND;
}

}  // namespace

wxImageHandler* FindWritingHandler(const wxString& fileName)
{
    const wxString ext = wxFileName(fileName).GetExt();
    // An empty extension would equal that of a handler that sets none.
    if (ext.empty())
        return nullptr;
    for (wxObject* object : wxImage::GetHandlers()) {
        auto* handler = static_cast<wxImageHandler*>(object);
        if (HasExtension(*handler, ext) && TraitsOf(handler->GetType()).writable)
            return handler;
    }
    return nullptr;
}
