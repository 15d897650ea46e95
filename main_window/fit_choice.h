#pragma once

#include <vector>

#include "batch/resample/target_size.h"

class wxCheckBox;
class wxCommandEvent;
class wxWindow;

// How pixel sizes meet other proportions, as three boxes of which at most
// one is ticked: none stretches, "Keep proportions" fits inside, "Fill and
// crop" covers the size and cuts it around the centre, "Fit and pad" fits
// inside and pads to the size. They mean nothing for percentages.
class FitChoice {
public:
    // Adds the "Fill and crop" and "Fit and pad" boxes to `frame`, beside
    // `proportions`.
    FitChoice(wxWindow& frame, wxCheckBox& proportions);

    Fit Chosen() const;
    void Choose(Fit fit);
    void Enable(bool enable);
    // The three boxes, for what watches their clicks.
    std::vector<wxCheckBox*> Boxes() const { return {&m_proportions, m_fill, m_pad}; }

    static const char kFillName[];  // the window name of "Fill and crop"
    static const char kPadName[];   // the window name of "Fit and pad"

private:
    void OnTicked(wxCommandEvent& event);

    wxCheckBox& m_proportions;
    wxCheckBox* m_fill = nullptr;  // children of the frame
    wxCheckBox* m_pad = nullptr;
};
