#pragma once

#include <functional>
#include <vector>

#include <wx/string.h>

#include "main_window/selection_list_dialog.h"

class wxButton;
class wxTextCtrl;

// Files (and folders) chosen one by one, as a file manager hands them over,
// shown in the Source box in place of a folder: "12 files from Photos", with
// the list as the box's tooltip and the whole of it behind `listButton`,
// shown meanwhile. There the user leaves entries out of the run and picks
// the preview's picture. Typing into the box replaces the selection; so
// does anything that fills the box with a folder (see Forget).
class SourceSelection {
public:
    // `changed` is called when the list has changed what the run takes or
    // the preview shows.
    SourceSelection(wxTextCtrl& sourceBox, wxButton& listButton, std::function<void()> changed);

    // Shows `entries` (absolute paths) in the box; what the box held before
    // is kept as the source typed (see TypedSource).
    void Show(const std::vector<wxString>& entries);
    // Back to the box's text as the source; the box is left as it is.
    void Forget();

    bool IsActive() const { return !m_entries.empty(); }
    // The entries the run takes (absolute paths).
    std::vector<wxString> Entries() const;
    // The picture the preview shows; empty for the run's first.
    const wxString& Highlighted() const { return m_highlighted; }
    // The source as last typed or chosen: the box's text, or, while a
    // selection is shown, what the box held before it.
    wxString TypedSource() const;

private:
    void ShowList();
    // The box's text and tooltip for the entries the run takes.
    void Describe();

    wxTextCtrl& m_box;
    wxButton& m_listButton;
    std::function<void()> m_changed;
    std::vector<SelectionEntry> m_entries;
    wxString m_highlighted;
    wxString m_typedBefore;
};

// "12 files from Photos", "3 files from 2 folders", "2 folders and 3 files".
wxString DescribeSelection(const std::vector<wxString>& entries);
