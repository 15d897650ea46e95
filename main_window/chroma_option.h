#pragma once

#include <optional>

#include "batch/formats/chroma.h"
#include "main_window/run_option.h"

class wxChoice;
class wxSizer;
class wxStaticText;
class wxWindow;

// "Chroma:": how often JPEG, AVIF and HEIC copies sample colour, or, at
// first, as the source does (see RescaleSettings::chroma).
class ChromaOption : public RunOption {
public:
    // Adds the caption and the choice to `grid` (of captions and controls).
    ChromaOption(wxWindow& frame, wxSizer& grid);

    void Apply(const RememberedSettings& settings) override;
    void Collect(RememberedSettings& settings) const override;
    void SetOptionsOf(BatchRequest& request) const override;
    void Enable(bool enable) override;

    // The caption's and the choice's window names.
    static const char kCaptionName[];
    static const char kChoiceName[];

private:
    std::optional<Chroma> Chosen() const;

    // Children of the frame.
    wxStaticText* m_caption = nullptr;
    wxChoice* m_choice = nullptr;
};
