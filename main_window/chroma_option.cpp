#include "main_window/chroma_option.h"

#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

// The chromas as the choice lists them; nothing: the source's, or one
// chosen by quality for sources that have none.
struct ChromaLabel {
    std::optional<Chroma> chroma;
    const char* label;  // untranslated; ratios are the same in every language
};

const ChromaLabel kChromaLabels[] = {
    {std::nullopt, wxTRANSLATE("As the source")},
    {Chroma::Full, "4:4:4"},
    {Chroma::HalfAcross, "4:2:2"},
    {Chroma::Quarter, "4:2:0"},
};

}  // namespace

const char ChromaOption::kCaptionName[] = "chroma_caption";
const char ChromaOption::kChoiceName[] = "chroma";

ChromaOption::ChromaOption(wxWindow& frame, wxSizer& grid)
    : m_caption(new wxStaticText(&frame, wxID_ANY, _("Chro&ma:"), wxDefaultPosition,
                                 wxDefaultSize, 0, kCaptionName))
{
    wxArrayString labels;
    for (const ChromaLabel& row : kChromaLabels)
        labels.Add(wxGetTranslation(row.label));
    m_choice = new wxChoice(&frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, labels, 0,
                            wxDefaultValidator, kChoiceName);
    m_choice->SetSelection(0);
    grid.Add(m_caption, wxSizerFlags().CenterVertical());
    grid.Add(m_choice, wxSizerFlags().CenterVertical());
}

std::optional<Chroma> ChromaOption::Chosen() const
{
    const int chosen = m_choice->GetSelection();
    return chosen >= 0 && chosen < static_cast<int>(WXSIZEOF(kChromaLabels))
               ? kChromaLabels[chosen].chroma
               : std::nullopt;
}

void ChromaOption::Apply(const RememberedSettings& settings)
{
    for (size_t i = 0; i < WXSIZEOF(kChromaLabels); ++i)
        if (kChromaLabels[i].chroma == settings.chroma)
            m_choice->SetSelection(static_cast<int>(i));
}

void ChromaOption::Collect(RememberedSettings& settings) const
{
    settings.chroma = Chosen();
}

void ChromaOption::SetOptionsOf(BatchRequest& request) const
{
    request.chroma = Chosen();
}

void ChromaOption::Enable(bool enable)
{
    m_caption->Enable(enable);
    m_choice->Enable(enable);
}
