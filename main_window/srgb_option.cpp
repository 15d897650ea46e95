#include "main_window/srgb_option.h"

#include <wx/checkbox.h>
#include <wx/intl.h>

const char SrgbOption::kName[] = "convertToSrgb";

SrgbOption::SrgbOption(wxWindow& frame)
    : m_box(new wxCheckBox(&frame, wxID_ANY, _("Convert colours to sRGB"), wxPoint(220, 374),
                           wxDefaultSize, 0, wxDefaultValidator, kName))
{
}

void SrgbOption::Apply(const RememberedSettings& settings)
{
    m_box->SetValue(settings.toSrgb);
}

void SrgbOption::Collect(RememberedSettings& settings) const
{
    settings.toSrgb = m_box->GetValue();
}

void SrgbOption::SetOptionsOf(BatchRequest& request) const
{
    request.toSrgb = m_box->GetValue();
}

void SrgbOption::Enable(bool enable)
{
    m_box->Enable(enable);
}
