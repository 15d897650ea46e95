#pragma once

#include <wx/gdicmn.h>

class wxWindow;

// The window places its controls for its English texts. Translated, a
// caption or label may come out longer (German, French) or taller (Chinese,
// Japanese) and run into its neighbour: then the controls right of it (or
// under it) move over as a whole column (or row), the text boxes, bars and
// lists that span that place grow with them, and the client area grows to
// hold everything. Panels are laid out inside first. Returns the client
// size needed, at least `clientSize`; in English nothing moves.
wxSize MakeRoomForTranslatedTexts(wxWindow& window, const wxSize& clientSize);
