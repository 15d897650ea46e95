/*
 * Puts the typed number of dots per inch into a run's request while its box is ticked;
 * TickedNumberOption makes the controls from the names, labels and settings fields listed in
 * kParts.
 */
#include "main_window/print_resolution_option.h"

#include <algorithm>

#include <wx/intl.h>

#include "batch/base/whole_number.h"

const char PrintResolutionOption::kBoxName[] = "printResolution";
const char PrintResolutionOption::kNumberName[] = "printResolutionDots";

namespace {

const TickedNumberParts kParts = {PrintResolutionOption::kBoxName,
                                  PrintResolutionOption::kNumberName,
                                  wxTRANSLATE("Pr&int at"),
                                  wxTRANSLATE("dpi"),
                                  "300",
                                  "00000",
                                  &RememberedSettings::setResolution,
                                  &RememberedSettings::dotsPerInch};

}  // namespace

PrintResolutionOption::PrintResolutionOption(wxWindow& frame, wxSizer& grid)
    : TickedNumberOption(frame, grid, kParts)
{
}

void PrintResolutionOption::SetOptionsOf(BatchRequest& request) const
{
    if (!Ticked())
        return;
    // Anything but a number in range is refused by name before the run.
    const long dots = ParseWholeNumber(NumberText());
    // A number that is too large is cut to one past the limit, so it still counts as out of range;
    // zero or less becomes -1.
    request.dpi = dots > 0 ? std::min(dots, kMostDotsPerInch + 1) : -1;
}
