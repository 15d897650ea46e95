#pragma once

#include <wx/string.h>

// Shows the folder in the desktop's file manager (Explorer on Windows);
// false when none could be started.
bool OpenFolderOnDesktop(const wxString& folder);
