#pragma once

#include <vector>

#include "batch/resample/target_size.h"

class wxCheckBox;
class wxCommandEvent;
class wxWindow;

// How pixel sizes meet other proportions, as two boxes of which at most one
// is ticked: none stretches, "Keep proportions" fits inside, "Fill and crop"
// covers the size and cuts it around the centre. Both mean nothing for
// percentages.
class FitChoice {
public:
    // Adds the "Fill and crop" box to `frame`, beside `proportions`.
    FitChoice(wxWindow& frame, wxCheckBox& proportions);

    Fit Chosen() const;
    void Choose(Fit fit);
    void Enable(bool enable);
    // The two boxes, for what watches their clicks.
    std::vector<wxCheckBox*> Boxes() const { return {&m_proportions, m_fill}; }

    static const char kFillName[];  // the window name of "Fill and crop"

private:
    void OnTicked(wxCommandEvent& event);

    wxCheckBox& m_proportions;
    wxCheckBox* m_fill = nullptr;  // a child of the frame
};
