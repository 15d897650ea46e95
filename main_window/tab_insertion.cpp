/*
 * Writes plain Tabs itself and skips other keys, so normal typing still works.
 */
#include "main_window/tab_insertion.h"

#include <wx/textctrl.h>

void InsertTabOnTabKey(wxTextCtrl& box)
{
    // Bound to the box itself, so the captured reference lasts as long as the handler.
    box.Bind(wxEVT_CHAR, [&box](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_TAB && !event.ControlDown() && !event.AltDown())
            box.WriteText("\t");
        else
            event.Skip();
    });
}
