#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

class wxButton;
class wxCheckBox;
class wxMenu;
class wxStaticText;
class wxTextCtrl;
class wxWindow;

// The main window's controls, each made as the window's conventions say:
// named, with the toolkit's default size; the window's sizers place them.

// A one-line text box; the Tab key moves on from it, as from any other, and
// Enter in it is a wxEVT_TEXT_ENTER for the window.
wxTextCtrl* MakeBox(wxWindow* parent, long id, const char* name);
wxButton* MakeButton(wxWindow* parent, long id, const wxString& label, const char* name,
                     long style = 0);
wxStaticText* MakeCaption(wxWindow* parent, long id, const wxString& label, const char* name);
wxCheckBox* MakeCheckBox(wxWindow* parent, long id, const wxString& label, const char* name);
// A label's text as it reads, without its mnemonic: "Source:" for
// "&Source:", and "元フォルダー:" for "元フォルダー(&S):", where a language
// whose words have no Latin letters adds one for the mnemonic.
wxString TextOfLabel(const wxString& label);
// A caption's label as the name of what it names: "Source" for "&Source:".
wxString CaptionAsName(const wxString& label);
// A menu of one item.
wxMenu* MakeMenu(long id, const wxString& text, const wxString& help);
