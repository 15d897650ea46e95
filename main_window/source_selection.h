#pragma once

#include <functional>
#include <vector>

#include <wx/string.h>

class wxButton;
class wxTextCtrl;

// Files (and folders) chosen one by one, as a file manager hands them over,
// shown in the Source box in place of a folder: "12 files from Photos", with
// the list as the box's tooltip and the whole of it behind `listButton`,
// shown meanwhile. Typing into the box replaces the selection; so does
// anything that fills the box with a folder (see Forget).
class SourceSelection {
public:
    // Shows the whole list; replaceable so that tests can look instead.
    using ListShower = std::function<void(const std::vector<wxString>& entries)>;

    SourceSelection(wxTextCtrl& sourceBox, wxButton& listButton);

    void SetListShower(ListShower shower) { m_showList = std::move(shower); }

    // Shows `entries` (absolute paths) in the box; what the box held before
    // is kept as the source typed (see TypedSource).
    void Show(const std::vector<wxString>& entries);
    // Back to the box's text as the source; the box is left as it is.
    void Forget();

    bool IsActive() const { return !m_entries.empty(); }
    const std::vector<wxString>& Entries() const { return m_entries; }
    // The source as last typed or chosen: the box's text, or, while a
    // selection is shown, what the box held before it.
    wxString TypedSource() const;

private:
    wxTextCtrl& m_box;
    wxButton& m_listButton;
    ListShower m_showList;
    std::vector<wxString> m_entries;
    wxString m_typedBefore;
};

// "12 files from Photos", "3 files from 2 folders", "2 folders and 3 files".
wxString DescribeSelection(const std::vector<wxString>& entries);
