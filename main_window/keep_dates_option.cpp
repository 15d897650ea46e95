#include "main_window/keep_dates_option.h"

#include <wx/checkbox.h>
#include <wx/intl.h>

const char KeepDatesOption::kName[] = "keepFileDates";

KeepDatesOption::KeepDatesOption(wxWindow& frame)
    : m_box(new wxCheckBox(&frame, wxID_ANY, _("Keep file dates"), wxPoint(600, 374),
                           wxDefaultSize, 0, wxDefaultValidator, kName))
{
}

void KeepDatesOption::Apply(const RememberedSettings& settings)
{
    m_box->SetValue(settings.keepDates);
}

void KeepDatesOption::Collect(RememberedSettings& settings) const
{
    settings.keepDates = m_box->GetValue();
}

void KeepDatesOption::SetOptionsOf(BatchRequest& request) const
{
    request.keepDates = m_box->GetValue();
}

void KeepDatesOption::Enable(bool enable)
{
    m_box->Enable(enable);
}
