#pragma once

class wxRadioBox;
class wxStaticText;
class wxString;
class wxWindow;

// What screen readers say for the window's controls; each platform has its
// own way (accessible_names_gtk.cpp, accessible_names_windows.cpp).

// `control` is read out as `name`.
void SetAccessibleName(wxWindow& control, const wxString& name);

// `caption` names `control`: its mnemonic takes the focus to the control,
// and screen readers read the control by the caption's text. Called once
// the tab order is set, as Windows looks for the caption just before its
// control in that order.
void TieCaptionTo(wxStaticText& caption, wxWindow& control);

// The radio box's label shows its mnemonic, which takes the focus to the
// chosen item (as a group box's does on Windows).
void ShowMnemonicOfRadioBox(wxRadioBox& box);
