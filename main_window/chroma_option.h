#pragma once

#include <optional>

#include "batch/formats/chroma.h"
#include "main_window/captioned_choice.h"

// "Chroma:": how often JPEG, AVIF and HEIC copies sample colour, or, at
// first, as the source does (see RescaleSettings::chroma).
class ChromaOption : public CaptionedChoice {
public:
    // Adds the caption and the choice to `column`, the caption first.
    ChromaOption(wxWindow& frame, wxSizer& column);

    void Apply(const RememberedSettings& settings) override;
    void Collect(RememberedSettings& settings) const override;
    void SetOptionsOf(BatchRequest& request) const override;

    // The caption's and the choice's window names.
    static const char kCaptionName[];
    static const char kChoiceName[];

private:
    std::optional<Chroma> ChromaChosen() const;
};
