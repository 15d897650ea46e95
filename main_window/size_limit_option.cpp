#include "main_window/size_limit_option.h"

#include <algorithm>

#include <wx/intl.h>

#include "batch/base/whole_number.h"

const char SizeLimitOption::kBoxName[] = "atMost";
const char SizeLimitOption::kNumberName[] = "atMostKilobytes";

namespace {

const TickedNumberParts kParts = {SizeLimitOption::kBoxName,
                                  SizeLimitOption::kNumberName,
                                  wxTRANSLATE("&At most"),
                                  wxTRANSLATE("KB"),
                                  "500",
                                  "0000",
                                  &RememberedSettings::limitSize,
                                  &RememberedSettings::maxKilobytes};

}  // namespace

SizeLimitOption::SizeLimitOption(wxWindow& frame, wxSizer& grid)
    : TickedNumberOption(frame, grid, kParts)
{
}

// Kilobytes of 1000 bytes: a file within the limit so counted is within it
// however the one who set the limit counts.
void SizeLimitOption::SetOptionsOf(BatchRequest& request) const
{
    if (!Ticked())
        return;
    const long kilobytes = ParseWholeNumber(NumberText());
    // Anything but a positive number is refused by name before the run.
    request.maxBytes = kilobytes > 0 ? std::min<long long>(kilobytes, 1LL << 40) * 1000 : -1;
}
