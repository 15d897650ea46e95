#include "cli/exact_file_names.h"

#include <wx/string.h>
#include <wx/strconv.h>

void KeepFileNamesExact()
{
#ifdef __UNIX__
    // UTF-8, with bytes that are not valid UTF-8 mapped to private-use
    // characters and back: what wxGTK sets up for its applications.
    static wxConvBrokenFileNames names(wxString("UTF-8"));
    wxConvFileName = &names;
#endif
}
