#include "main_window/quality_option.h"

#include <wx/intl.h>

namespace {

// The qualities the choice offers after "Same as the source" (0): the steps
// people pick between for photographs, finer near the top where a step
// shows most in the file's size.
const long kQualities[] = {0, 100, 95, 90, 85, 80, 75, 70, 60, 50};

wxArrayString QualityLabels()
{
    wxArrayString labels;
    for (long quality : kQualities)
        labels.Add(quality ? wxString::Format("%ld", quality) : _("Same as the source"));
    return labels;
}

}  // namespace

const char QualityOption::kCaptionName[] = "quality_caption";
const char QualityOption::kChoiceName[] = "quality";

QualityOption::QualityOption(wxWindow& frame, wxSizer& column)
    : CaptionedChoice(frame, column, _("&Quality:"), kCaptionName, kChoiceName, QualityLabels())
{
}

long QualityOption::Quality() const
{
    const int chosen = Chosen();
    return chosen >= 0 && chosen < static_cast<int>(WXSIZEOF(kQualities)) ? kQualities[chosen] : 0;
}

// A quality the choice does not offer (an entry edited by hand) is the
// source's, as at a first start.
void QualityOption::Apply(const RememberedSettings& settings)
{
    Choose(0);
    for (size_t i = 0; i < WXSIZEOF(kQualities); ++i)
        if (kQualities[i] == settings.quality)
            Choose(i);
}

void QualityOption::Collect(RememberedSettings& settings) const
{
    settings.quality = Quality();
}

void QualityOption::SetOptionsOf(BatchRequest& request) const
{
    request.quality = Quality();
}
