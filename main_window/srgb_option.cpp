#include "main_window/srgb_option.h"

#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/sizer.h>

const char SrgbOption::kName[] = "convertToSrgb";

SrgbOption::SrgbOption(wxWindow& frame, wxSizer& rows)
    : m_box(new wxCheckBox(&frame, wxID_ANY, _("Convert colours to sRGB"), wxDefaultPosition,
                           wxDefaultSize, 0, wxDefaultValidator, kName))
{
    // No caption of its own: the box says what it does, on a row of its own.
    rows.Add(m_box, wxSizerFlags().Border(wxTOP, 4));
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
