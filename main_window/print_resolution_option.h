#pragma once

#include "main_window/run_option.h"

class wxCheckBox;
class wxCommandEvent;
class wxSizer;
class wxStaticText;
class wxTextCtrl;
class wxWindow;

// "Print at [N] dpi": every copy is given a print resolution of N dots per
// inch.
class PrintResolutionOption : public RunOption {
public:
    // Adds the box, its number and unit to the format group's grid of
    // captions and controls.
    PrintResolutionOption(wxWindow& frame, wxSizer& grid);

    void Apply(const RememberedSettings& settings) override;
    void Collect(RememberedSettings& settings) const override;
    void SetOptionsOf(BatchRequest& request) const override;
    void Enable(bool enable) override;

    static const char kBoxName[];     // "Print at"
    static const char kNumberName[];  // the dots per inch

private:
    void OnTicked(wxCommandEvent& event);

    // Children of the frame.
    wxCheckBox* m_box = nullptr;
    wxTextCtrl* m_number = nullptr;
    wxStaticText* m_unit = nullptr;
    bool m_enabled = true;
};
