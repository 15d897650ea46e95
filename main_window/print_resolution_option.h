#pragma once

#include "main_window/ticked_number_option.h"

// "Print at [N] dpi": every copy is given a print resolution of N dots per
// inch.
class PrintResolutionOption : public TickedNumberOption {
public:
    PrintResolutionOption(wxWindow& frame, wxSizer& grid);

    void SetOptionsOf(BatchRequest& request) const override;

    static const char kBoxName[];     // "Print at"
    static const char kNumberName[];  // the dots per inch
};
