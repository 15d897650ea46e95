#pragma once

#include "main_window/run_option.h"

class wxCheckBox;
class wxWindow;

// "Keep file dates": each copy gets its source's dates.
class KeepDatesOption : public RunOption {
public:
    explicit KeepDatesOption(wxWindow& frame);

    void Apply(const RememberedSettings& settings) override;
    void Collect(RememberedSettings& settings) const override;
    void SetOptionsOf(BatchRequest& request) const override;
    void Enable(bool enable) override;

    static const char kName[];  // the box's window name

private:
    wxCheckBox* m_box = nullptr;  // a child of the frame
};
