#pragma once

#include <wx/string.h>

#include "main_window/run_option.h"

class wxCheckBox;
class wxCommandEvent;
class wxSizer;
class wxStaticText;
class wxTextCtrl;
class wxWindow;

// What a ticked number option is made of and where its setting is kept.
struct TickedNumberParts {
    const char* boxName;     // the window names of the box and of the number
    const char* numberName;
    const char* label;       // the box's, untranslated (wxTRANSLATE)
    const char* unit;        // shown after the number, untranslated
    const char* initial;     // the number's text before any is remembered
    const char* widest;      // the widest number the box is made wide enough for
    bool RememberedSettings::*ticked;
    wxString RememberedSettings::*number;
};

// A check box with a number and its unit beside it ("At most [500] KB"),
// the number greyed out while the box is not ticked. What the number means
// for a run is its subclass's.
class TickedNumberOption : public RunOption {
public:
    // Adds the box to the caption column of `grid`, the number and its unit
    // beside it.
    TickedNumberOption(wxWindow& frame, wxSizer& grid, const TickedNumberParts& parts);

    void Apply(const RememberedSettings& settings) override;
    void Collect(RememberedSettings& settings) const override;
    void Enable(bool enable) override;

    wxCheckBox* Box() const { return m_box; }

protected:
    bool Ticked() const;
    wxString NumberText() const;

private:
    void OnTicked(wxCommandEvent& event);

    const TickedNumberParts& m_parts;
    // Children of the frame.
    wxCheckBox* m_box = nullptr;
    wxTextCtrl* m_number = nullptr;
    wxStaticText* m_unit = nullptr;
    bool m_enabled = true;
};
