#pragma once

#include <vector>

#include <wx/dialog.h>

// Every file and folder of a selection, one a line: the whole of what the
// Source box's tooltip shortens.
class SelectionListDialog : public wxDialog {
public:
    static const long ID_SELECTION_ENTRIES;

    SelectionListDialog(wxWindow* parent, const std::vector<wxString>& entries);
};
