#pragma once

#include <string>

#include <wx/string.h>

// The bytes to write for `text` on a console: in the locale's encoding when
// it can express the text, in UTF-8 otherwise (always on Windows), so no file
// name is lost.
std::string ConsoleBytes(const wxString& text);
