#include "main_window/control_makers.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "main_window/tab_insertion.h"

namespace {

// The boxes made at the default size were placed for boxes 100 pixels wide
// (at the usual font size), the toolkit's default text width. On Windows the
// toolkit now adds the caret and margins to that, and the height box would
// run into the "Width:" caption beside it: there such a box keeps its
// designed width.
wxSize BoxSize(const wxWindow* parent, const wxSize& size)
{
#ifdef __WXMSW__
    if (size == wxDefaultSize)
        return wxSize(parent->FromDIP(100), wxDefaultCoord);
#else
    (void)parent;
#endif
    return size;
}

}  // namespace

wxTextCtrl* MakeBox(wxWindow* parent, long id, const wxPoint& pos, const wxSize& size,
                    const char* name)
{
    auto* box = new wxTextCtrl(parent, id, wxEmptyString, pos, BoxSize(parent, size),
                               wxTE_PROCESS_TAB, wxDefaultValidator, name);
    InsertTabOnTabKey(*box);
    return box;
}

wxButton* MakeButton(wxWindow* parent, long id, const wxString& label, const wxPoint& pos,
                     const char* name)
{
    return new wxButton(parent, id, label, pos, wxDefaultSize, 0, wxDefaultValidator, name);
}

wxStaticText* MakeCaption(wxWindow* parent, long id, const wxString& label, const wxPoint& pos,
                          const char* name)
{
    return new wxStaticText(parent, id, label, pos, wxDefaultSize, 0, name);
}

wxCheckBox* MakeCheckBox(wxWindow* parent, long id, const wxString& label, const wxPoint& pos,
                        const char* name)
{
    return new wxCheckBox(parent, id, label, pos, wxDefaultSize, 0, wxDefaultValidator, name);
}

wxMenu* MakeMenu(long id, const wxString& text, const wxString& help)
{
    auto* menu = new wxMenu();
    menu->Append(new wxMenuItem(menu, id, text, help, wxITEM_NORMAL));
    return menu;
}
