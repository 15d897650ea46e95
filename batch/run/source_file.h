#pragma once

#include <cstdio>

#include <wx/string.h>

// Opens a source to be read, as a stream of the C library: only a regular
// file, checked on the opened file itself (so that nothing swapped in for
// it after a check is read), and opened so that a named pipe or a device
// cannot keep the open from returning. Null, with the reason, for anything
// else or when it cannot be opened.
std::FILE* OpenSourceFile(const wxString& path, wxString& reason);
