#pragma once

#include <vector>

#include <wx/dialog.h>
#include <wx/string.h>

class wxCheckListBox;

// One file or folder of a selection, and whether the run takes it.
struct SelectionEntry {
    wxString path;  // absolute
    bool inRun = true;
};

// What the list of a selection lets its user change: which entries the run
// takes, and which picture the preview shows.
struct SelectionPick {
    std::vector<SelectionEntry> entries;
    wxString highlighted;  // the preview's picture; empty: the run's first
};

// Every file and folder of a selection, one a line, the whole of what the
// Source box's tooltip shortens: each ticked while the run takes it, the one
// highlighted shown by the preview. OK keeps what was changed; at least one
// entry stays ticked.
class SelectionListDialog : public wxDialog {
public:
    static const long ID_SELECTION_ENTRIES;

    SelectionListDialog(wxWindow* parent, const SelectionPick& shown);

    // The entries as they are ticked and highlighted now.
    SelectionPick Pick() const;

private:
    void EnableOk();

    std::vector<wxString> m_paths;
    wxCheckListBox* m_list = nullptr;  // a child of the dialog
};
