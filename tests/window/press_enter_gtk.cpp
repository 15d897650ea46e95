#include "tests/window/press_enter.h"

#include <wx/uiaction.h>

// The X server's own simulated key: GTK then does what a real key does.
void PressEnter(wxWindow&)
{
    wxUIActionSimulator().Char(WXK_RETURN);
}
