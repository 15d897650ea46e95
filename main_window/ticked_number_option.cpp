#include "main_window/ticked_number_option.h"

#include <algorithm>

#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "main_window/accessible_names.h"
#include "main_window/control_makers.h"
#include "main_window/translated_layout.h"

TickedNumberOption::TickedNumberOption(wxWindow& frame, wxSizer& grid,
                                       const TickedNumberParts& parts)
    : m_parts(parts),
      m_box(new wxCheckBox(&frame, wxID_ANY, wxGetTranslation(parts.label), wxDefaultPosition,
                           wxDefaultSize, 0, wxDefaultValidator, parts.boxName)),
      m_number(new wxTextCtrl(&frame, wxID_ANY, parts.initial, wxDefaultPosition, wxDefaultSize,
                              0, wxDefaultValidator, parts.numberName)),
      m_unit(new wxStaticText(&frame, wxID_ANY, wxGetTranslation(parts.unit)))
{
    // Wide enough for its widest number, not for the toolkit's idea of any
    // text. In a larger font the toolkit's height may cut the digits;
    // otherwise its own height holds.
    const int height = TextBoxHeight(*m_number);
    m_number->SetMinSize(wxSize(std::max(48, m_number->GetTextExtent(parts.widest).x + 16),
                                height > m_number->GetBestSize().y ? height : -1));
    grid.Add(m_box, wxSizerFlags().CenterVertical());
    auto* number = new wxBoxSizer(wxHORIZONTAL);
    number->Add(m_number, wxSizerFlags().CenterVertical());
    number->Add(m_unit, wxSizerFlags().CenterVertical().Border(wxLEFT, 6));
    grid.Add(number, wxSizerFlags().CenterVertical());
    m_box->Bind(wxEVT_CHECKBOX, &TickedNumberOption::OnTicked, this);
    // The number is read out with what it counts: "At most KB".
    SetAccessibleName(*m_number,
                      TextOfLabel(m_box->GetLabel()) + " " + m_unit->GetLabel());
    Enable(true);
}

void TickedNumberOption::OnTicked(wxCommandEvent& event)
{
    Enable(m_enabled);
    event.Skip();
}

void TickedNumberOption::Apply(const RememberedSettings& settings)
{
    m_box->SetValue(settings.*m_parts.ticked);
    m_number->ChangeValue(settings.*m_parts.number);
    Enable(m_enabled);
}

void TickedNumberOption::Collect(RememberedSettings& settings) const
{
    settings.*m_parts.ticked = m_box->GetValue();
    settings.*m_parts.number = m_number->GetValue();
}

// The number means something only while the box is ticked.
void TickedNumberOption::Enable(bool enable)
{
    m_enabled = enable;
    m_box->Enable(enable);
    m_number->Enable(enable && m_box->GetValue());
    m_unit->Enable(enable);
}

bool TickedNumberOption::Ticked() const
{
    return m_box->GetValue();
}

wxString TickedNumberOption::NumberText() const
{
    return m_number->GetValue();
}
