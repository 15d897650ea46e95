#pragma once

#include "batch/resample/target_size.h"

class wxChoice;
class wxStaticText;
class wxWindow;

// "Shape:", how pixel sizes meet other proportions: "Stretch" to exactly
// that size, "Fit inside" it, "Fill and crop" it around the centre, or "Fit
// and pad" to it around the centre. It means nothing for percentages.
class FitChoice {
public:
    // Makes the caption and the choice on `frame`.
    FitChoice(wxWindow& frame, long id);

    Fit Chosen() const;
    void Choose(Fit fit);
    void Enable(bool enable);

    wxStaticText* Caption() const { return m_caption; }
    wxChoice* Choice() const { return m_choice; }

private:
    // Children of the frame.
    wxStaticText* m_caption = nullptr;
    wxChoice* m_choice = nullptr;  // in the order of Fit
};
