/*
 * Walks the dropped paths in order and lets the callback decide on the first existing folder.
 */
#include "main_window/folder_drop.h"

#include <wx/filename.h>

bool FolderDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& paths)
{
    for (const wxString& path : paths)
        if (wxFileName::DirExists(path))
            return m_accept(path);
    return false;
}
