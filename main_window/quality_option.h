#pragma once

#include "main_window/captioned_choice.h"

// "Quality:": that of lossy copies, as --quality gives it, or, at first,
// the source's own (see BatchRequest::quality).
class QualityOption : public CaptionedChoice {
public:
    // Adds the caption and the choice to `column`, the caption first.
    QualityOption(wxWindow& frame, wxSizer& column);

    void Apply(const RememberedSettings& settings) override;
    void Collect(RememberedSettings& settings) const override;
    void SetOptionsOf(BatchRequest& request) const override;

    // The caption's and the choice's window names.
    static const char kCaptionName[];
    static const char kChoiceName[];

private:
    long Quality() const;
};
