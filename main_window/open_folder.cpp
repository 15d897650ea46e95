#include "main_window/open_folder.h"

#include <wx/utils.h>

// The toolkit asks the desktop (xdg-open, the shell on Windows) for the
// program that opens folders.
bool OpenFolderOnDesktop(const wxString& folder)
{
    return wxLaunchDefaultApplication(folder);
}
