/*
 * Lets a list of files and folders stand in for the folder typed in the Source box, and words that
 * list for the box and its tooltip. Show stores the entries and sets the old text aside, ShowList
 * lets the user change them, and Describe rewrites the box after either. A text event from the box
 * ends the selection through Forget, so the class has to write its own text without one.
 */
#include "main_window/source_selection.h"

#include <set>

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/textctrl.h>

#include "main_window/selection_list_dialog.h"
#include "main_window/window_groups.h"

namespace {

// Long selections would make a tooltip taller than the screen.
constexpr size_t kMaxListedEntries = 40;

wxString ListOf(const std::vector<wxString>& entries)
{
    wxString list;
    for (size_t i = 0; i < entries.size() && i < kMaxListedEntries; ++i)
        list += (list.empty() ? "" : "\n") + entries[i];
    if (entries.size() > kMaxListedEntries) {
        // 42 entries give 40 lines and "and 2 more"; exactly 40 give no such line.
        const size_t more = entries.size() - kMaxListedEntries;
        list += "\n" + wxString::Format(wxPLURAL("and %zu more", "and %zu more", more), more);
    }
    return list;
}

wxString FolderName(const wxString& folder)
{
    const wxFileName name = wxFileName::DirName(folder);
    // The last part of the path, "Photos" for "/home/Photos"; a root has no parts and is returned
    // as it is.
    return name.GetDirCount() > 0 ? name.GetDirs().Last() : folder;
}

}  // namespace

wxString DescribeSelection(const std::vector<wxString>& entries)
{
    size_t files = 0;
    std::set<wxString> fileFolders;
    for (const wxString& entry : entries) {
        // Asked of the disk: whatever is not an existing folder counts as a file, even if it has
        // since gone.
        if (wxFileName::DirExists(entry))
            continue;
        ++files;
        fileFolders.insert(wxFileName(entry).GetPath());
    }
    const size_t folders = entries.size() - files;
    const wxString fileCount =
        wxString::Format(wxPLURAL("%zu file", "%zu files", files), files);
    const wxString folderCount =
        wxString::Format(wxPLURAL("%zu folder", "%zu folders", folders), folders);
    if (folders > 0 && files > 0)
        return wxString::Format(_("%s and %s"), folderCount, fileCount);
    if (folders > 0)
        return folderCount;
    if (fileFolders.size() == 1)
        return wxString::Format(_("%s from %s"), fileCount, FolderName(*fileFolders.begin()));
    // An empty list ends here too, as 0 files from 0 folders.
    return wxString::Format(_("%s from %zu folders"), fileCount, fileFolders.size());
}

SourceSelection::SourceSelection(wxTextCtrl& sourceBox, wxButton& listButton,
                                 std::function<void()> changed)
    : m_box(sourceBox), m_listButton(listButton), m_changed(std::move(changed))
{
    m_listButton.Hide();
    m_listButton.Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowList(); });
    // Only the user's typing sends this: the selection's own text is set
    // without an event.
    m_box.Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        Forget();
        event.Skip();
    });
}

void SourceSelection::Show(const std::vector<wxString>& entries)
{
    // A second selection shown over the first must not save the first one's description as the
    // typed source.
    if (!IsActive())
        m_typedBefore = m_box.GetValue();
    m_entries.clear();
    for (const wxString& entry : entries)
        m_entries.push_back({entry});
    m_highlighted.clear();
    Describe();
    m_listButton.Show();
    GrowToFit(*m_listButton.GetParent());
}

std::vector<wxString> SourceSelection::Entries() const
{
    std::vector<wxString> inRun;
    // Entries left out of the run stay in m_entries, so that the list can still offer them.
    for (const SelectionEntry& entry : m_entries)
        if (entry.inRun)
            inRun.push_back(entry.path);
    return inRun;
}

void SourceSelection::ShowList()
{
    SelectionListDialog list(wxGetTopLevelParent(&m_box), {m_entries, m_highlighted});
    if (list.ShowModal() != wxID_OK)
        return;
    const SelectionPick pick = list.Pick();
    m_entries = pick.entries;
    m_highlighted = pick.highlighted;
    Describe();
    m_changed();
}

void SourceSelection::Describe()
{
    const std::vector<wxString> inRun = Entries();
    // ChangeValue sends no wxEVT_TEXT; SetValue would, and the handler bound in the constructor
    // would then forget the selection being described.
    m_box.ChangeValue(DescribeSelection(inRun));
    m_box.SetToolTip(ListOf(inRun));
}

void SourceSelection::Forget()
{
    // Reached on every edit of the box, so plain typing without a selection stops here and leaves
    // the window's layout alone.
    if (!IsActive())
        return;
    m_entries.clear();
    m_highlighted.clear();
    m_typedBefore.clear();
    m_box.UnsetToolTip();
    m_listButton.Hide();
    GrowToFit(*m_listButton.GetParent());
}

wxString SourceSelection::TypedSource() const
{
    return IsActive() ? m_typedBefore : m_box.GetValue();
}
