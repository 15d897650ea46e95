#include "tests/window/press_enter.h"

#include <windows.h>

#include <wx/window.h>

// Wine on Xvfb passes no simulated input (SendInput) on to the window, so
// the key's messages are posted to the focused box itself: they then go
// through the message loop and the toolkit's keyboard handling (the dialog
// keys, the default button) as a real key's do. No WM_CHAR: the loop makes
// one from the key-down, as for a real key, unless the key-down was taken.
void PressEnter(wxWindow& focused)
{
    const HWND box = static_cast<HWND>(focused.GetHandle());
    const UINT scanCode = MapVirtualKeyW(VK_RETURN, MAPVK_VK_TO_VSC);
    const LPARAM down = 1 | (static_cast<LPARAM>(scanCode) << 16);
    // A key-up: the key was down before, and is now released.
    const LPARAM up = down | (static_cast<LPARAM>(1) << 30) | (static_cast<LPARAM>(1) << 31);
    PostMessageW(box, WM_KEYDOWN, VK_RETURN, down);
    PostMessageW(box, WM_KEYUP, VK_RETURN, up);
}
