#include "main_window/fit_choice.h"

#include <wx/checkbox.h>
#include <wx/intl.h>

const char FitChoice::kFillName[] = "fillAndCrop";
const char FitChoice::kPadName[] = "fitAndPad";

FitChoice::FitChoice(wxWindow& frame, wxCheckBox& proportions)
    : m_proportions(proportions),
      m_fill(new wxCheckBox(&frame, wxID_ANY, _("Fill and crop"), wxPoint(290, 194),
                            wxDefaultSize, 0, wxDefaultValidator, kFillName)),
      m_pad(new wxCheckBox(&frame, wxID_ANY, _("Fit and pad"), wxPoint(404, 194), wxDefaultSize,
                           0, wxDefaultValidator, kPadName))
{
    // After "Keep proportions" in the order of the Tab key.
    m_fill->MoveAfterInTabOrder(&m_proportions);
    m_pad->MoveAfterInTabOrder(m_fill);
    for (wxCheckBox* box : Boxes())
        box->Bind(wxEVT_CHECKBOX, &FitChoice::OnTicked, this);
}

// Ticking one of the boxes unticks the others.
void FitChoice::OnTicked(wxCommandEvent& event)
{
    if (event.IsChecked())
        for (wxCheckBox* box : Boxes())
            if (box != event.GetEventObject())
                box->SetValue(false);
    event.Skip();
}

Fit FitChoice::Chosen() const
{
    if (m_fill->GetValue())
        return Fit::Fill;
    if (m_pad->GetValue())
        return Fit::Pad;
    return m_proportions.GetValue() ? Fit::Inside : Fit::Stretch;
}

void FitChoice::Choose(Fit fit)
{
    m_proportions.SetValue(fit == Fit::Inside);
    m_fill->SetValue(fit == Fit::Fill);
    m_pad->SetValue(fit == Fit::Pad);
}

void FitChoice::Enable(bool enable)
{
    for (wxCheckBox* box : Boxes())
        box->Enable(enable);
}
