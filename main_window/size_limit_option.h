#pragma once

#include "main_window/ticked_number_option.h"

// "At most [N] KB": JPEG, WebP, AVIF, HEIC and JPEG XL copies are written at
// the highest quality whose file fits.
class SizeLimitOption : public TickedNumberOption {
public:
    SizeLimitOption(wxWindow& frame, wxSizer& grid);

    void SetOptionsOf(BatchRequest& request) const override;

    static const char kBoxName[];     // "At most"
    static const char kNumberName[];  // the kilobytes
};
