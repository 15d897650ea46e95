/*
 * Links a check box to one flag in the remembered settings and one in the batch request through
 * pointers to members, so a new flag needs a constant and no new class.
 */
#include "main_window/check_box_option.h"

#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/sizer.h>

const CheckBoxFlag kKeepDatesFlag = {"keepFileDates", wxTRANSLATE("&Keep file dates"),
                                     &RememberedSettings::keepDates, &BatchRequest::keepDates};
const CheckBoxFlag kSrgbFlag = {"convertToSrgb", wxTRANSLATE("Convert colours to sRG&B"),
                                &RememberedSettings::toSrgb, &BatchRequest::toSrgb};
const CheckBoxFlag kProgressiveFlag = {"progressiveJpeg", wxTRANSLATE("Progressive &JPEG"),
                                       &RememberedSettings::progressive,
                                       &BatchRequest::progressive};

// The flag is kept by reference and must outlive the option, as the constants above do. Its label
// was only marked for translation, so it is translated here, in the language set when the box is
// made.
CheckBoxOption::CheckBoxOption(wxWindow& frame, wxSizer& rows, const wxSizerFlags& place,
                               const CheckBoxFlag& flag)
    : m_flag(flag),
      m_box(new wxCheckBox(&frame, wxID_ANY, wxGetTranslation(flag.label), wxDefaultPosition,
                           wxDefaultSize, 0, wxDefaultValidator, flag.name))
{
    rows.Add(m_box, place);
}

void CheckBoxOption::Apply(const RememberedSettings& settings)
{
    // The pointer to member picks the field: with kSrgbFlag this reads settings.toSrgb.
    m_box->SetValue(settings.*m_flag.remembered);
}

void CheckBoxOption::Collect(RememberedSettings& settings) const
{
    settings.*m_flag.remembered = m_box->GetValue();
}

void CheckBoxOption::SetOptionsOf(BatchRequest& request) const
{
    request.*m_flag.requested = m_box->GetValue();
}

void CheckBoxOption::Enable(bool enable)
{
    m_box->Enable(enable);
}
