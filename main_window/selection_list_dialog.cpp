/*
 * Shows the entries in a resizable dialog with a single list and an OK button; the list is for
 * reading only, and no selection is handed back.
 */
#include "main_window/selection_list_dialog.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/listbox.h>
#include <wx/sizer.h>

// Made at run time, so compare with the constant, never a literal number.
const long SelectionListDialog::ID_SELECTION_ENTRIES = wxNewId();

SelectionListDialog::SelectionListDialog(wxWindow* parent, const std::vector<wxString>& entries)
    : wxDialog(parent, wxID_ANY, _("Chosen files and folders"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    wxArrayString lines;
    for (const wxString& entry : entries)
        lines.Add(entry);
    auto* list = new wxListBox(this, ID_SELECTION_ENTRIES, wxDefaultPosition,
                               FromDIP(wxSize(520, 300)), lines, wxLB_SINGLE | wxLB_HSCROLL);
    auto* column = new wxBoxSizer(wxVERTICAL);
    // Proportion 1 gives the list all height gained by resizing.
    column->Add(list, 1, wxEXPAND | wxALL, FromDIP(8));
    column->Add(CreateStdDialogButtonSizer(wxOK), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM,
                FromDIP(8));
    SetSizerAndFit(column);
}
