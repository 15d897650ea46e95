#pragma once

#include <wx/arrstr.h>

#include "main_window/run_option.h"

class wxChoice;
class wxSizer;
class wxStaticText;
class wxWindow;

// An option that is a caption and a choice of fixed entries, the first
// chosen at first; what each entry means is the option's own.
class CaptionedChoice : public RunOption {
public:
    void Enable(bool enable) override;

protected:
    // Makes the caption and the choice on `frame` and adds them to `sizer`,
    // the caption first, each centred in its row.
    CaptionedChoice(wxWindow& frame, wxSizer& sizer, const wxString& caption,
                    const char* captionName, const char* choiceName,
                    const wxArrayString& entries);

    // The chosen entry's index; -1 when none is.
    int Chosen() const;
    void Choose(size_t index);

private:
    // Children of the frame.
    wxStaticText* m_caption = nullptr;
    wxChoice* m_choice = nullptr;
};
