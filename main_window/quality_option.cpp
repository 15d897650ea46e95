#include "main_window/quality_option.h"

#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

// The qualities the choice offers after "Same as the source" (0): the steps
// people pick between for photographs, finer near the top where a step
// shows most in the file's size.
const long kQualities[] = {0, 100, 95, 90, 85, 80, 75, 70, 60, 50};

}  // namespace

const char QualityOption::kCaptionName[] = "quality_caption";
const char QualityOption::kChoiceName[] = "quality";

QualityOption::QualityOption(wxWindow& frame, wxSizer& column)
    : m_caption(new wxStaticText(&frame, wxID_ANY, _("&Quality:"), wxDefaultPosition,
                                 wxDefaultSize, 0, kCaptionName))
{
    wxArrayString labels;
    for (long quality : kQualities)
        labels.Add(quality ? wxString::Format("%ld", quality) : _("Same as the source"));
    m_choice = new wxChoice(&frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, labels, 0,
                            wxDefaultValidator, kChoiceName);
    m_choice->SetSelection(0);
    column.Add(m_caption);
    column.Add(m_choice);
}

long QualityOption::Chosen() const
{
    const int chosen = m_choice->GetSelection();
    return chosen >= 0 && chosen < static_cast<int>(WXSIZEOF(kQualities)) ? kQualities[chosen] : 0;
}

// A quality the choice does not offer (an entry edited by hand) is the
// source's, as at a first start.
void QualityOption::Apply(const RememberedSettings& settings)
{
    m_choice->SetSelection(0);
    for (size_t i = 0; i < WXSIZEOF(kQualities); ++i)
        if (kQualities[i] == settings.quality)
            m_choice->SetSelection(static_cast<int>(i));
}

void QualityOption::Collect(RememberedSettings& settings) const
{
    settings.quality = Chosen();
}

void QualityOption::SetOptionsOf(BatchRequest& request) const
{
    request.quality = Chosen();
}

void QualityOption::Enable(bool enable)
{
    m_caption->Enable(enable);
    m_choice->Enable(enable);
}
