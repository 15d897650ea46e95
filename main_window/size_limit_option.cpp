#include "main_window/size_limit_option.h"

#include <algorithm>

#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "batch/base/whole_number.h"

const char SizeLimitOption::kBoxName[] = "atMost";
const char SizeLimitOption::kNumberName[] = "atMostKilobytes";

namespace {

// Between the box's text, the number and its unit.
constexpr int kGap = 6;

}  // namespace

// Kilobytes of 1000 bytes: a file within the limit so counted is within it
// however the one who set the limit counts.
SizeLimitOption::SizeLimitOption(wxWindow& frame)
    : m_box(new wxCheckBox(&frame, wxID_ANY, _("At most"), wxPoint(8, 374), wxDefaultSize, 0,
                           wxDefaultValidator, kBoxName)),
      // Wide enough for four digits, not for the toolkit's idea of any text.
      m_number(new wxTextCtrl(&frame, wxID_ANY, "500", wxPoint(84, 366), wxSize(48, -1), 0,
                              wxDefaultValidator, kNumberName)),
      m_unit(new wxStaticText(&frame, wxID_ANY, _("KB"), wxPoint(136, 374)))
{
    // The number and its unit follow the box's own text, whatever its font.
    const int numberLeft = m_box->GetRect().GetRight() + 1 + kGap;
    const int numberWidth = std::max(48, m_number->GetTextExtent("0000").x + 16);
    m_number->SetSize(numberLeft, m_number->GetPosition().y, numberWidth, -1);
    m_unit->Move(m_number->GetRect().GetRight() + 1 + kGap, m_unit->GetPosition().y);
    m_box->Bind(wxEVT_CHECKBOX, &SizeLimitOption::OnTicked, this);
    Enable(true);
}

void SizeLimitOption::OnTicked(wxCommandEvent& event)
{
    Enable(m_enabled);
    event.Skip();
}

void SizeLimitOption::Apply(const RememberedSettings& settings)
{
    m_box->SetValue(settings.limitSize);
    m_number->ChangeValue(settings.maxKilobytes);
    Enable(m_enabled);
}

void SizeLimitOption::Collect(RememberedSettings& settings) const
{
    settings.limitSize = m_box->GetValue();
    settings.maxKilobytes = m_number->GetValue();
}

void SizeLimitOption::SetOptionsOf(BatchRequest& request) const
{
    if (!m_box->GetValue())
        return;
    const long kilobytes = ParseWholeNumber(m_number->GetValue());
    // Anything but a positive number is refused by name before the run.
    request.maxBytes = kilobytes > 0 ? std::min<long long>(kilobytes, 1LL << 40) * 1000 : -1;
}

// The number means something only while the box is ticked.
void SizeLimitOption::Enable(bool enable)
{
    m_enabled = enable;
    m_box->Enable(enable);
    m_number->Enable(enable && m_box->GetValue());
    m_unit->Enable(enable);
}
