#pragma once

#include <array>

#include "main_window/run_option.h"

class wxCheckBox;
class wxChoice;
class wxSizer;
class wxStaticText;
class wxWindow;

// A filter as "Resampling:" lists it.
struct KernelLabel {
    ResamplingKernel kernel;
    const char* label;  // untranslated
};

// The filters in the order the choice lists them (that of KernelNames()).
extern const std::array<KernelLabel, 4> kKernelLabels;

// "Resampling:" and its filters, with "Linear light" and "Sharpen" beside
// it (see Resampling).
class ResamplingOption : public RunOption {
public:
    // Adds the caption and the choice, and the boxes under it, to `grid` (of
    // captions and controls), under the size boxes.
    ResamplingOption(wxWindow& frame, wxSizer& grid);

    void Apply(const RememberedSettings& settings) override;
    void Collect(RememberedSettings& settings) const override;
    void SetOptionsOf(BatchRequest& request) const override;
    void Enable(bool enable) override;

    // The controls' window names.
    static const char kCaptionName[];
    static const char kChoiceName[];
    static const char kLinearName[];
    static const char kSharpenName[];

private:
    ResamplingKernel Chosen() const;

    // Children of the frame.
    wxStaticText* m_caption = nullptr;
    wxChoice* m_choice = nullptr;
    wxCheckBox* m_linear = nullptr;
    wxCheckBox* m_sharpen = nullptr;
};
