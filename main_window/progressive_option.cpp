#include "main_window/progressive_option.h"

#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/sizer.h>

const char ProgressiveOption::kName[] = "progressiveJpeg";

ProgressiveOption::ProgressiveOption(wxWindow& frame, wxSizer& rows)
    : m_box(new wxCheckBox(&frame, wxID_ANY, _("Progressive JPEG"), wxDefaultPosition,
                           wxDefaultSize, 0, wxDefaultValidator, kName))
{
    // No caption of its own: the box says what it does, on a row of its own.
    rows.Add(m_box, wxSizerFlags().Border(wxTOP, 4));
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
