#include "batch/base/whole_number.h"

#include <climits>

#include <wx/crt.h>

long ParseWholeNumber(const wxString& text)
{
    auto it = text.begin();
    while (it != text.end() && wxIsspace(*it))
        ++it;
    bool negative = false;
    if (it != text.end() && (*it == '+' || *it == '-')) {
        negative = *it == '-';
        ++it;
    }
    // Saturate rather than overflow: a long string of digits is simply "too big".
    long value = 0;
    for (; it != text.end() && *it >= '0' && *it <= '9'; ++it) {
        const int digit = *it - '0';
        value = value > (LONG_MAX - digit) / 10 ? LONG_MAX : value * 10 + digit;
    }
    return negative ? -value : value;
}
