#pragma once

#include <wx/string.h>

// Puts the file `from` in the place of `to`, replacing a file of that name in
// one step: at every moment `to` is the old file or the new one, never
// neither. False with the system's reason when it cannot be done.
bool ReplaceFileWith(const wxString& to, const wxString& from, wxString& reason);
