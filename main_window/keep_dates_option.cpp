/*
 * Ties one checkbox to the remembered settings and to the batch request, with the box itself as
 * the only place the choice is kept.
 */
#include "main_window/keep_dates_option.h"

#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/sizer.h>

const char KeepDatesOption::kName[] = "keepFileDates";

KeepDatesOption::KeepDatesOption(wxWindow& frame, wxSizer& group)
    : m_box(new wxCheckBox(&frame, wxID_ANY, _("Keep file dates"), wxDefaultPosition,
                           wxDefaultSize, 0, wxDefaultValidator, kName))
{
    group.Add(m_box);
}

void KeepDatesOption::Apply(const RememberedSettings& settings)
{
    // SetValue() sends no checkbox event, so a summary line watching the box needs
    // MoreOptionsFold::ShowSummary() afterwards.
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
