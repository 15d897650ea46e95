#pragma once

#include <wx/string.h>

// Whether the existing file at `path` is marked read-only: on Windows by its
// attribute (which holds even for an administrator), elsewhere by its
// permissions.
bool IsMarkedReadOnly(const wxString& path);
