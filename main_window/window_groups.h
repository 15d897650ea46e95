#pragma once

#include <wx/string.h>

class wxSizer;
class wxWindow;

// The main window is laid out in titled groups: a heading in bold and,
// under it, the group's rows, indented.

// A group of `rows` under `title`, made on `parent`.
wxSizer* MakeGroup(wxWindow& parent, const wxString& title, wxSizer* rows);

// A grid of captions and the controls they name: the captions right of
// nothing, centred on their rows; the second column takes the width left.
wxSizer* MakeCaptionGrid();

// A caption above the control it names, a little apart: for a column that
// would be too wide with its captions beside their controls.
wxSizer* MakeCaptionAbove();

// After the contents have changed: the window's least size is what its
// sizer needs, and a window smaller than that grows to it (one made larger
// by its user keeps its size).
void GrowToFit(wxWindow& window);
