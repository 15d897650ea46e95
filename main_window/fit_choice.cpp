/*
 * Shows the shapes as a captioned list whose positions are cast straight to and from Fit, with no
 * table between.
 */
#include "main_window/fit_choice.h"

#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/stattext.h>

FitChoice::FitChoice(wxWindow& frame, long id)
    : m_caption(new wxStaticText(&frame, wxID_ANY, _("Sh&ape:"), wxDefaultPosition, wxDefaultSize,
                                 0, "shape_caption"))
{
    // Reordering these changes what Chosen() returns: "Fill and crop", at position 2, becomes Fit
    // value 2.
    const wxString shapes[] = {_("Stretch"), _("Fit inside"), _("Fill and crop"),
                               _("Fit and pad")};
    m_choice = new wxChoice(&frame, id, wxDefaultPosition, wxDefaultSize, WXSIZEOF(shapes),
                            shapes, 0, wxDefaultValidator, "ID_CHOICE2");
    // A new wxChoice has nothing selected, and Chosen() would cast that -1 to a Fit.
    m_choice->SetSelection(0);
}

Fit FitChoice::Chosen() const
{
    return static_cast<Fit>(m_choice->GetSelection());
}

void FitChoice::Choose(Fit fit)
{
    m_choice->SetSelection(static_cast<int>(fit));
}

void FitChoice::Enable(bool enable)
{
    m_caption->Enable(enable);
    m_choice->Enable(enable);
}
