#pragma once

#include <optional>

#include <wx/arrstr.h>

#include "main_window/run_option.h"

class wxCheckBox;
class wxChoice;
class wxSizer;
class wxStaticText;
class wxWindow;

// The filters' labels, translated, in the order "Resampling:" lists them
// (that of KernelNames()).
wxArrayString KernelLabels();
// Where a filter stands in that list.
int KernelIndex(ResamplingKernel kernel);
// The filter at `index` of that list; none outside it.
std::optional<ResamplingKernel> KernelAt(int index);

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
