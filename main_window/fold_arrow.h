#pragma once

class wxButton;

// Shows the triangle of a fold on the left of its button's label, drawn
// rather than typed: a font may lack the character (Wine's do), and a drawn
// one looks alike everywhere. It points at what the button opens, right
// while folded and down while open, as a file tree's does; in the button's
// own text colour.
void ShowFoldArrow(wxButton& button, bool open);
