#include "main_window/print_resolution_option.h"

#include <algorithm>

#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "batch/base/whole_number.h"
#include "main_window/translated_layout.h"

const char PrintResolutionOption::kBoxName[] = "printResolution";
const char PrintResolutionOption::kNumberName[] = "printResolutionDots";

PrintResolutionOption::PrintResolutionOption(wxWindow& frame, wxSizer& grid)
    : m_box(new wxCheckBox(&frame, wxID_ANY, _("Print at"), wxDefaultPosition,
                           wxDefaultSize, 0, wxDefaultValidator, kBoxName)),
      m_number(new wxTextCtrl(&frame, wxID_ANY, "300", wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, kNumberName)),
      m_unit(new wxStaticText(&frame, wxID_ANY, _("dpi")))
{
    // Wide enough for five digits, as the size limit's box is for four.
    const int height = TextBoxHeight(*m_number);
    m_number->SetMinSize(wxSize(std::max(48, m_number->GetTextExtent("00000").x + 16),
                                height > m_number->GetBestSize().y ? height : -1));
    grid.Add(m_box, wxSizerFlags().CenterVertical());
    auto* number = new wxBoxSizer(wxHORIZONTAL);
    number->Add(m_number, wxSizerFlags().CenterVertical());
    number->Add(m_unit, wxSizerFlags().CenterVertical().Border(wxLEFT, 6));
    grid.Add(number, wxSizerFlags().CenterVertical());
    m_box->Bind(wxEVT_CHECKBOX, &PrintResolutionOption::OnTicked, this);
    Enable(true);
}

void PrintResolutionOption::OnTicked(wxCommandEvent& event)
{
    Enable(m_enabled);
    event.Skip();
}

void PrintResolutionOption::Apply(const RememberedSettings& settings)
{
    m_box->SetValue(settings.setResolution);
    m_number->ChangeValue(settings.dotsPerInch);
    Enable(m_enabled);
}

void PrintResolutionOption::Collect(RememberedSettings& settings) const
{
    settings.setResolution = m_box->GetValue();
    settings.dotsPerInch = m_number->GetValue();
}

void PrintResolutionOption::SetOptionsOf(BatchRequest& request) const
{
    if (!m_box->GetValue())
        return;
    // Anything but a number in range is refused by name before the run.
    const long dots = ParseWholeNumber(m_number->GetValue());
    request.dpi = dots > 0 ? std::min(dots, kMostDotsPerInch + 1) : -1;
}

// The number means something only while the box is ticked.
void PrintResolutionOption::Enable(bool enable)
{
    m_enabled = enable;
    m_box->Enable(enable);
    m_number->Enable(enable && m_box->GetValue());
    m_unit->Enable(enable);
}
