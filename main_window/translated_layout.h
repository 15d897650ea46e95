#pragma once

class wxWindow;

// The least height at which a one-line text box shows its font's lines
// whole: its frame and inner margins around them. A box's best size does
// not say so reliably on every toolkit, nor in a larger font (the desktop's
// text scaled to 150%) or a taller script (Chinese, Japanese).
int TextBoxHeight(const wxWindow& box);
