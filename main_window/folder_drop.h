#pragma once

#include <functional>

#include <wx/dnd.h>

// Takes folders dragged from the file manager: the first folder among the
// dropped paths goes to `accept`, which says whether it was taken. A drop
// holding no folder is refused.
class FolderDropTarget : public wxFileDropTarget {
public:
    using Accept = std::function<bool(const wxString& folder)>;

    explicit FolderDropTarget(Accept accept) : m_accept(std::move(accept)) {}

    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& paths) override;

private:
    Accept m_accept;
};
