#pragma once

#include <wx/string.h>

// Reads a number the way C's atoi does (leading white space, an optional sign,
// then decimal digits up to the first other character; no digits gives 0), but
// saturates instead of overflowing: "50%" is 50, " -3px" is -3, "abc" is 0.
long ParseWholeNumber(const wxString& text);
