#pragma once

class wxWindow;

// Presses and lets go of Enter as a keyboard does, for the window that has
// the focus (`focused`), through the toolkit's own handling of keys.
// Returns at once: the key's effects come with the events that follow.
void PressEnter(wxWindow& focused);
