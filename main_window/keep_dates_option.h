#pragma once

#include "main_window/run_option.h"

class wxCheckBox;
class wxSizer;
class wxWindow;

// "Keep file dates": each copy gets its source's dates.
class KeepDatesOption : public RunOption {
public:
    // Adds the box to `group`.
    KeepDatesOption(wxWindow& frame, wxSizer& group);

    void Apply(const RememberedSettings& settings) override;
    void Collect(RememberedSettings& settings) const override;
    void SetOptionsOf(BatchRequest& request) const override;
    void Enable(bool enable) override;

    wxCheckBox* Box() const { return m_box; }

    static const char kName[];  // the box's window name

private:
    wxCheckBox* m_box = nullptr;  // a child of the frame
};
