#include "main_window/output_name_panel.h"

#include <algorithm>

#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "batch/run/name_pattern.h"
#include "main_window/translated_layout.h"

const long OutputNamePanel::ID_NEXT_TO_ORIGINALS = wxNewId();
const long OutputNamePanel::ID_FILE_NAME_CAPTION = wxNewId();
const long OutputNamePanel::ID_FILE_NAME = wxNewId();

OutputNamePanel::OutputNamePanel(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
              "OutputNamePanel")
{
    SetBackgroundColour(parent->GetBackgroundColour());
    m_nextToOriginals = new wxCheckBox(this, ID_NEXT_TO_ORIGINALS, _("Next to the originals"),
                                       wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                                       "NextToOriginals");
    m_fileNameCaption = new wxStaticText(this, ID_FILE_NAME_CAPTION, _("File name:"),
                                         wxDefaultPosition, wxDefaultSize, 0, "FileNameCaption");
    m_fileName = new wxTextCtrl(this, ID_FILE_NAME, kPlainNamePattern, wxDefaultPosition,
                                wxDefaultSize, 0, wxDefaultValidator, "FileName");
    // Narrow in the least window (a longer pattern scrolls), wider as the
    // window grows.
    m_fileName->SetMinSize(
        wxSize(FromDIP(110), std::max(m_fileName->GetBestSize().y, TextBoxHeight(*m_fileName))));
    const wxString fields = _("Fields: {name} {width} {height} {preset}");
    m_fileNameCaption->SetToolTip(fields);
    m_fileName->SetToolTip(fields);

    auto* rows = new wxBoxSizer(wxVERTICAL);
    rows->Add(m_nextToOriginals, wxSizerFlags().Border(wxBOTTOM, 4));
    auto* name = new wxBoxSizer(wxHORIZONTAL);
    name->Add(m_fileNameCaption, wxSizerFlags().CenterVertical());
    name->Add(m_fileName, wxSizerFlags(1).CenterVertical().Border(wxLEFT, 6));
    rows->Add(name, wxSizerFlags().Expand());
    SetSizer(rows);

    m_nextToOriginals->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
        SwapDefaultPattern();
        if (m_changed)
            m_changed(NextToOriginals());
        event.Skip();
    });
}

bool OutputNamePanel::NextToOriginals() const
{
    return m_nextToOriginals->GetValue();
}

void OutputNamePanel::SetNextToOriginals(bool next)
{
    if (next == NextToOriginals())
        return;
    m_nextToOriginals->SetValue(next);
    SwapDefaultPattern();
    if (m_changed)
        m_changed(next);
}

wxString OutputNamePanel::NamePattern() const
{
    return m_fileName->GetValue();
}

void OutputNamePanel::SetNamePattern(const wxString& pattern)
{
    m_fileName->ChangeValue(pattern);
}

// Only a pattern left at the other mode's default: one the user typed stays.
void OutputNamePanel::SwapDefaultPattern()
{
    const bool next = NextToOriginals();
    if (m_fileName->GetValue() == DefaultNamePattern(!next))
        m_fileName->ChangeValue(DefaultNamePattern(next));
}
