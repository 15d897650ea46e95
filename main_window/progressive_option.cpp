#include "main_window/progressive_option.h"

#include <wx/checkbox.h>
#include <wx/intl.h>

const char ProgressiveOption::kName[] = "progressiveJpeg";

ProgressiveOption::ProgressiveOption(wxWindow& frame)
    : m_box(new wxCheckBox(&frame, wxID_ANY, _("Progressive JPEG"), wxPoint(440, 374),
                           wxDefaultSize, 0, wxDefaultValidator, kName))
{
}

void ProgressiveOption::Apply(const RememberedSettings& settings)
{
    m_box->SetValue(settings.progressive);
}

void ProgressiveOption::Collect(RememberedSettings& settings) const
{
    settings.progressive = m_box->GetValue();
}

void ProgressiveOption::SetOptionsOf(BatchRequest& request) const
{
    request.progressive = m_box->GetValue();
}

void ProgressiveOption::Enable(bool enable)
{
    m_box->Enable(enable);
}
