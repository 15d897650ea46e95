#include "main_window/control_makers.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

wxTextCtrl* MakeBox(wxWindow* parent, long id, const char* name)
{
    auto* box = new wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                               wxTE_PROCESS_ENTER, wxDefaultValidator, name);
    return box;
}

wxButton* MakeButton(wxWindow* parent, long id, const wxString& label, const char* name,
                     long style)
{
    return new wxButton(parent, id, label, wxDefaultPosition, wxDefaultSize, style,
                        wxDefaultValidator, name);
}

wxStaticText* MakeCaption(wxWindow* parent, long id, const wxString& label, const char* name)
{
    return new wxStaticText(parent, id, label, wxDefaultPosition, wxDefaultSize, 0, name);
}

wxCheckBox* MakeCheckBox(wxWindow* parent, long id, const wxString& label, const char* name)
{
    return new wxCheckBox(parent, id, label, wxDefaultPosition, wxDefaultSize, 0,
                          wxDefaultValidator, name);
}

wxMenu* MakeMenu(long id, const wxString& text, const wxString& help)
{
    auto* menu = new wxMenu();
    menu->Append(new wxMenuItem(menu, id, text, help, wxITEM_NORMAL));
    return menu;
}
