#pragma once

#include <wx/gdicmn.h>

class wxWindow;

// The window places its controls for its English texts at the usual font
// size. Translated, or in a larger font (the desktop's text scaled to 150%),
// a caption or label may come out longer (German, French) or taller
// (Chinese, Japanese) and run into its neighbour: then the controls right of
// it (or under it) move over as a whole column (or row), the text boxes,
// bars and lists that span that place grow with them, and the client area
// grows to hold everything. A text box too low for its font grows too.
// Panels are laid out inside first. Returns the client size needed, at
// least `clientSize`; in English at the usual font size nothing moves.
wxSize MakeRoomForTexts(wxWindow& window, const wxSize& clientSize);

// The least height at which a one-line text box shows its font's lines
// whole: its frame and inner margins around them. A box's best size does
// not say so reliably on every toolkit.
int TextBoxHeight(const wxWindow& box);
