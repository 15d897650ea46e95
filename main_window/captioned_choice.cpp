/*
 * Pairs a caption with a drop-down list that derived options read and set by index alone, so the
 * order of the entries must match the meanings those options give them.
 */
#include "main_window/captioned_choice.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

CaptionedChoice::CaptionedChoice(wxWindow& frame, wxSizer& sizer, const wxString& caption,
                                 const char* captionName, const char* choiceName,
                                 const wxArrayString& entries)
    : m_caption(new wxStaticText(&frame, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize, 0,
                                 captionName)),
      m_choice(new wxChoice(&frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, entries, 0,
                            wxDefaultValidator, choiceName))
{
    // A new wxChoice has nothing selected, so the entries must hold at least one for this to
    // choose.
    m_choice->SetSelection(0);
    sizer.Add(m_caption, wxSizerFlags().CenterVertical());
    sizer.Add(m_choice, wxSizerFlags().CenterVertical());
}

int CaptionedChoice::Chosen() const
{
    return m_choice->GetSelection();
}

void CaptionedChoice::Choose(size_t index)
{
    m_choice->SetSelection(static_cast<int>(index));
}

void CaptionedChoice::Enable(bool enable)
{
    m_caption->Enable(enable);
    m_choice->Enable(enable);
}
