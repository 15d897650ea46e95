#pragma once

#include "main_window/run_option.h"

class wxCheckBox;
class wxCommandEvent;
class wxStaticText;
class wxTextCtrl;
class wxWindow;

// "Print resolution [N] dpi": every copy is given N dots per inch.
class PrintResolutionOption : public RunOption {
public:
    explicit PrintResolutionOption(wxWindow& frame);

    void Apply(const RememberedSettings& settings) override;
    void Collect(RememberedSettings& settings) const override;
    void SetOptionsOf(BatchRequest& request) const override;
    void Enable(bool enable) override;

    static const char kBoxName[];     // "Print resolution"
    static const char kNumberName[];  // the dots per inch

private:
    void OnTicked(wxCommandEvent& event);

    // Children of the frame.
    wxCheckBox* m_box = nullptr;
    wxTextCtrl* m_number = nullptr;
    wxStaticText* m_unit = nullptr;
    bool m_enabled = true;
};
