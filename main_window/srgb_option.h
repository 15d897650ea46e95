#pragma once

#include "main_window/run_option.h"

class wxCheckBox;
class wxSizer;
class wxWindow;

// "Convert colours to sRGB": every copy's colours converted to sRGB and
// described by no profile (see RescaleSettings::toSrgb).
class SrgbOption : public RunOption {
public:
    // Adds the box on a row of its own to the format group's rows.
    SrgbOption(wxWindow& frame, wxSizer& rows);

    void Apply(const RememberedSettings& settings) override;
    void Collect(RememberedSettings& settings) const override;
    void SetOptionsOf(BatchRequest& request) const override;
    void Enable(bool enable) override;

    static const char kName[];  // the box's window name

private:
    wxCheckBox* m_box = nullptr;  // a child of the frame
};
