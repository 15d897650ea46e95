/*
 * Translates between two check boxes and the three values of Fit. The boxes hold the only state:
 * Chosen reads them, Choose sets both, and OnTicked keeps a click from leaving both ticked.
 */
#include "main_window/fit_choice.h"

#include <wx/checkbox.h>
#include <wx/intl.h>

const char FitChoice::kFillName[] = "fillAndCrop";

FitChoice::FitChoice(wxWindow& frame, wxCheckBox& proportions)
    : m_proportions(proportions),
      m_fill(new wxCheckBox(&frame, wxID_ANY, _("Fill and crop"), wxPoint(290, 194),
                            wxDefaultSize, 0, wxDefaultValidator, kFillName))
{
    // After "Keep proportions" in the order of the Tab key.
    m_fill->MoveAfterInTabOrder(&m_proportions);
    m_proportions.Bind(wxEVT_CHECKBOX, &FitChoice::OnTicked, this);
    m_fill->Bind(wxEVT_CHECKBOX, &FitChoice::OnTicked, this);
}

// Ticking one of the two boxes unticks the other.
void FitChoice::OnTicked(wxCommandEvent& event)
{
    // SetValue sends no event, so this does not call itself. Unticking leaves the other box alone,
    // which is how both end up clear.
    if (event.IsChecked())
        (event.GetEventObject() == m_fill ? &m_proportions : m_fill)->SetValue(false);
    // Lets other handlers of the same click run too.
    event.Skip();
}

Fit FitChoice::Chosen() const
{
    if (m_fill->GetValue())
        return Fit::Fill;
    return m_proportions.GetValue() ? Fit::Inside : Fit::Stretch;
}

void FitChoice::Choose(Fit fit)
{
    m_proportions.SetValue(fit == Fit::Inside);
    m_fill->SetValue(fit == Fit::Fill);
}

void FitChoice::Enable(bool enable)
{
    m_proportions.Enable(enable);
    m_fill->Enable(enable);
}
