#include "main_window/size_limit_option.h"

#include <algorithm>

#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "batch/base/whole_number.h"
#include "main_window/translated_layout.h"

const char SizeLimitOption::kBoxName[] = "atMost";
const char SizeLimitOption::kNumberName[] = "atMostKilobytes";

// Kilobytes of 1000 bytes: a file within the limit so counted is within it
// however the one who set the limit counts.
SizeLimitOption::SizeLimitOption(wxWindow& frame, wxSizer& grid)
    : m_box(new wxCheckBox(&frame, wxID_ANY, _("At most"), wxDefaultPosition, wxDefaultSize, 0,
                           wxDefaultValidator, kBoxName)),
      m_number(new wxTextCtrl(&frame, wxID_ANY, "500", wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, kNumberName)),
      m_unit(new wxStaticText(&frame, wxID_ANY, _("KB")))
{
    // Wide enough for four digits, not for the toolkit's idea of any text.
    // In a larger font the toolkit's height may cut the digits; otherwise
    // its own height holds.
    const int height = TextBoxHeight(*m_number);
    m_number->SetMinSize(wxSize(std::max(48, m_number->GetTextExtent("0000").x + 16),
                                height > m_number->GetBestSize().y ? height : -1));
    grid.Add(m_box, wxSizerFlags().CenterVertical());
    auto* number = new wxBoxSizer(wxHORIZONTAL);
    number->Add(m_number, wxSizerFlags().CenterVertical());
    number->Add(m_unit, wxSizerFlags().CenterVertical().Border(wxLEFT, 6));
    grid.Add(number, wxSizerFlags().CenterVertical());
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
