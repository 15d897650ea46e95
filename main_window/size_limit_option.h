#pragma once

#include "main_window/run_option.h"

class wxCheckBox;
class wxSizer;
class wxCommandEvent;
class wxStaticText;
class wxTextCtrl;
class wxWindow;

// "At most [N] KB": JPEG, WebP, AVIF, HEIC and JPEG XL copies are written at
// the highest quality whose file fits.
class SizeLimitOption : public RunOption {
public:
    // Adds the box to the caption column of `grid`, the number and its unit
    // beside it.
    SizeLimitOption(wxWindow& frame, wxSizer& grid);

    void Apply(const RememberedSettings& settings) override;
    void Collect(RememberedSettings& settings) const override;
    void SetOptionsOf(BatchRequest& request) const override;
    void Enable(bool enable) override;

    static const char kBoxName[];     // "At most"
    static const char kNumberName[];  // the kilobytes

private:
    void OnTicked(wxCommandEvent& event);

    // Children of the frame.
    wxCheckBox* m_box = nullptr;
    wxTextCtrl* m_number = nullptr;
    wxStaticText* m_unit = nullptr;
    bool m_enabled = true;
};
