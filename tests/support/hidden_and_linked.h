#pragma once

#include <wx/string.h>

// What hides a file or folder, and links, differ between systems: these make
// them the local way, so a test of the listing reads the same everywhere.

// Hides `path`: on Windows by its attribute; elsewhere its name, which must
// start with a dot, already does.
bool Hide(const wxString& path);

// Makes `link` a symbolic link to the folder `target`.
bool LinkFolder(const wxString& target, const wxString& link);
