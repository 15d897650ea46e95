#pragma once

class wxTextCtrl;

// Makes a Tab typed into the box insert a tab character and keep the focus
// there, as wxTE_PROCESS_TAB promises. wxGTK ignores that style for
// single-line boxes and moves the focus on. Ctrl+Tab still moves the focus.
void InsertTabOnTabKey(wxTextCtrl& box);
