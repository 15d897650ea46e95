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
// named, at an absolute position, with the toolkit's default size unless given.

// A one-line text box that keeps the Tab key (see InsertTabOnTabKey).
wxTextCtrl* MakeBox(wxWindow* parent, long id, const wxPoint& pos, const wxSize& size,
                    const char* name);
wxButton* MakeButton(wxWindow* parent, long id, const wxString& label, const wxPoint& pos,
                     const char* name);
wxStaticText* MakeCaption(wxWindow* parent, long id, const wxString& label, const wxPoint& pos,
                          const char* name);
wxCheckBox* MakeCheckBox(wxWindow* parent, long id, const wxString& label, const wxPoint& pos,
                         const char* name);
// A menu of one item.
wxMenu* MakeMenu(long id, const wxString& text, const wxString& help);
