/*
 * Lets the user untick entries of a selection and highlight one of them. The constructor fills the
 * list from a SelectionPick and Pick() reads the controls back into a new one, so the caller's own
 * stays unchanged until it takes the result. EnableOk() runs at the start and after each tick.
 */
#include "main_window/selection_list_dialog.h"

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

const long SelectionListDialog::ID_SELECTION_ENTRIES = wxNewId();

SelectionListDialog::SelectionListDialog(wxWindow* parent, const SelectionPick& shown)
    : wxDialog(parent, wxID_ANY, _("Chosen files and folders"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    wxArrayString lines;
    for (const SelectionEntry& entry : shown.entries) {
        // Row i of the list is m_paths[i]; Pick() relies on the two keeping the same order and
        // length.
        m_paths.push_back(entry.path);
        lines.Add(entry.path);
    }
    auto* hint = new wxStaticText(
        this, wxID_ANY,
        _("Untick what the run should leave out. The highlighted picture is the one the "
          "preview shows."));
    m_list = new wxCheckListBox(this, ID_SELECTION_ENTRIES, wxDefaultPosition,
                                FromDIP(wxSize(520, 300)), lines, wxLB_SINGLE | wxLB_HSCROLL);
    for (size_t i = 0; i < shown.entries.size(); ++i) {
        m_list->Check(static_cast<unsigned>(i), shown.entries[i].inRun);
        if (shown.entries[i].path == shown.highlighted)
            m_list->SetSelection(static_cast<int>(i));
    }
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(hint, 0, wxLEFT | wxRIGHT | wxTOP, FromDIP(8));
    column->Add(m_list, 1, wxEXPAND | wxALL, FromDIP(8));
    column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0,
                wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(8));
    SetSizerAndFit(column);
    hint->Wrap(m_list->GetSize().x);
    // Wrapping changes the hint's height, so the dialog is fitted a second time.
    Fit();
    m_list->SetFocus();
    m_list->Bind(wxEVT_CHECKLISTBOX, [this](wxCommandEvent&) { EnableOk(); });
    // Check() sends no event, so the ticks set above have not reached the handler yet.
    EnableOk();
}

SelectionPick SelectionListDialog::Pick() const
{
    SelectionPick pick;
    for (size_t i = 0; i < m_paths.size(); ++i)
        pick.entries.push_back({m_paths[i], m_list->IsChecked(static_cast<unsigned>(i))});
    const int highlighted = m_list->GetSelection();
    if (highlighted != wxNOT_FOUND)
        pick.highlighted = m_paths[highlighted];
    return pick;
}

void SelectionListDialog::EnableOk()
{
    wxArrayInt ticked;
    // Looks up the button made by CreateStdDialogButtonSizer(), so it must not be called before
    // that. With no entries at all, OK stays disabled.
    FindWindow(wxID_OK)->Enable(m_list->GetCheckedItems(ticked) > 0);
}
