#include "main_window/print_resolution_option.h"

#include <algorithm>

#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "batch/base/whole_number.h"

const char PrintResolutionOption::kBoxName[] = "printResolution";
const char PrintResolutionOption::kNumberName[] = "printResolutionDots";

namespace {

// Between the box's text, the number and its unit.
constexpr int kGap = 6;

}  // namespace

PrintResolutionOption::PrintResolutionOption(wxWindow& frame)
    : m_box(new wxCheckBox(&frame, wxID_ANY, _("Print resolution"), wxPoint(200, 374),
                           wxDefaultSize, 0, wxDefaultValidator, kBoxName)),
      m_number(new wxTextCtrl(&frame, wxID_ANY, "300", wxPoint(330, 366), wxSize(48, -1), 0,
                              wxDefaultValidator, kNumberName)),
      m_unit(new wxStaticText(&frame, wxID_ANY, _("dpi"), wxPoint(382, 374)))
{
    // The number and its unit follow the box's own text, whatever its font.
    const int numberLeft = m_box->GetRect().GetRight() + 1 + kGap;
    const int numberWidth = std::max(48, m_number->GetTextExtent("00000").x + 16);
    m_number->SetSize(numberLeft, m_number->GetPosition().y, numberWidth, -1);
    m_unit->Move(m_number->GetRect().GetRight() + 1 + kGap, m_unit->GetPosition().y);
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
