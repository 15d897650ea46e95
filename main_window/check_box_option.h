#pragma once

#include "main_window/run_option.h"

class wxCheckBox;
class wxSizer;
class wxSizerFlags;
class wxWindow;

// What one check box of the window stands for: a flag remembered with the
// other settings and set in the request.
struct CheckBoxFlag {
    const char* name;   // the box's window name
    const char* label;  // untranslated (wxTRANSLATE)
    bool RememberedSettings::*remembered;
    bool BatchRequest::*requested;
};

// "Keep file dates": each copy gets its source's dates.
extern const CheckBoxFlag kKeepDatesFlag;
// "Convert colours to sRGB": every copy's colours converted to sRGB and
// described by no profile (see RescaleSettings::toSrgb).
extern const CheckBoxFlag kSrgbFlag;
// "Progressive JPEG": JPEG copies are written in progressive scans.
extern const CheckBoxFlag kProgressiveFlag;

// An option that is one check box with no caption of its own: its label says
// what it does.
class CheckBoxOption : public RunOption {
public:
    // Adds the box to `rows` with `place`.
    CheckBoxOption(wxWindow& frame, wxSizer& rows, const wxSizerFlags& place,
                   const CheckBoxFlag& flag);

    void Apply(const RememberedSettings& settings) override;
    void Collect(RememberedSettings& settings) const override;
    void SetOptionsOf(BatchRequest& request) const override;
    void Enable(bool enable) override;

    wxCheckBox* Box() const { return m_box; }

private:
    const CheckBoxFlag& m_flag;
    wxCheckBox* m_box = nullptr;  // a child of the frame
};
