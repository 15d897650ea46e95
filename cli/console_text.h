#pragma once

#include <string>

#include <wx/string.h>

// The bytes to write for `text` on a console: in the locale's encoding when
// it can express the text, in UTF-8 otherwise (always on Windows), so no file
// name is lost.
std::string ConsoleBytes(const wxString& text);

// `text` with each run of control characters (C0, DEL and C1, line breaks
// included) written as GNU ls's shell-escape style writes it: $'\n',
// $'\033]0;', $'\302\233' (C1 as the octal bytes of its UTF-8). What a file
// name holds can then neither move the terminal's cursor, nor retitle it,
// nor make one message look like two. On POSIX a name's bytes that are no
// UTF-8 are written so too: $'\351'.
wxString EscapeControls(const wxString& text);

// ConsoleBytes() of one message, escaped so, for a line of its own.
std::string ConsoleLine(const wxString& message);
