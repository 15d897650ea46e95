#pragma once

#include "main_window/run_option.h"

class wxCheckBox;
class wxCommandEvent;
class wxStaticText;
class wxTextCtrl;
class wxWindow;

// "At most [N] KB": JPEG, WebP, AVIF, HEIC and JPEG XL copies are written at
// the highest quality whose file fits.
class SizeLimitOption : public RunOption {
public:
    explicit SizeLimitOption(wxWindow& frame);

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
