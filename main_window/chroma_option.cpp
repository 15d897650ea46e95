#include "main_window/chroma_option.h"

#include <wx/intl.h>

namespace {

// The chromas as the choice lists them; nothing: the source's, or one
// chosen by quality for sources that have none.
struct ChromaLabel {
    std::optional<Chroma> chroma;
    const char* label;  // untranslated; ratios are the same in every language
};

const ChromaLabel kChromaLabels[] = {
    {std::nullopt, wxTRANSLATE("Same as the source")},
    {Chroma::Full, "4:4:4"},
    {Chroma::HalfAcross, "4:2:2"},
    {Chroma::Quarter, "4:2:0"},
};

wxArrayString ChromaLabels()
{
    wxArrayString labels;
    for (const ChromaLabel& row : kChromaLabels)
        labels.Add(wxGetTranslation(row.label));
    return labels;
}

}  // namespace

const char ChromaOption::kCaptionName[] = "chroma_caption";
const char ChromaOption::kChoiceName[] = "chroma";

ChromaOption::ChromaOption(wxWindow& frame, wxSizer& column)
    : CaptionedChoice(frame, column, _("Chro&ma:"), kCaptionName, kChoiceName, ChromaLabels())
{
}

std::optional<Chroma> ChromaOption::ChromaChosen() const
{
    const int chosen = Chosen();
    return chosen >= 0 && chosen < static_cast<int>(WXSIZEOF(kChromaLabels))
               ? kChromaLabels[chosen].chroma
               : std::nullopt;
}

void ChromaOption::Apply(const RememberedSettings& settings)
{
    for (size_t i = 0; i < WXSIZEOF(kChromaLabels); ++i)
        if (kChromaLabels[i].chroma == settings.chroma)
            Choose(i);
}

void ChromaOption::Collect(RememberedSettings& settings) const
{
    settings.chroma = ChromaChosen();
}

void ChromaOption::SetOptionsOf(BatchRequest& request) const
{
    request.chroma = ChromaChosen();
}
