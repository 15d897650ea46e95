#pragma once

#include <wx/string.h>

class wxCmdLineParser;

// Hands the parser the arguments the program was started with, as the user
// typed them, paths byte for byte. Call after KeepFileNamesExact().
void SetProgramArguments(wxCmdLineParser& parser, int argc, char** argv);

#ifndef _WIN32
// What the user gave the long option `name` ("--name TEXT" or
// "--name=TEXT", the last one counting), read as UTF-8 whatever the
// locale's encoding. (Windows hands the parser UTF-16, which it reads
// right.)
enum class OptionText { Absent, Read, NotUtf8 };
OptionText ReadUtf8Option(int argc, char** argv, const char* name, wxString& text);
#endif
