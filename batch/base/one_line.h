#pragma once

#include <wx/string.h>

// A message as one line: each line break, with the spaces around it, becomes
// a single space (libraries' messages may hold several lines, and every
// message about a file is one line).
wxString OnOneLine(const wxString& message);
