#pragma once

#include <wx/image.h>
#include <wx/string.h>

// The registered image handler that writes files with this name's extension
// (compared without regard to case), or nullptr when no handler can write it.
wxImageHandler* FindWritingHandler(const wxString& fileName);
