/*
 * Creates the window's controls with their names and default sizes, and turns labels into plain
 * text for use as names. The makers pass the parent to the toolkit, which then owns the control.
 */
#include "main_window/control_makers.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/control.h>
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

wxString TextOfLabel(const wxString& label)
{
    wxString text = label;
    const int added = text.Find("(&");
    // In "元フォルダー(&S):" the match is at 6 and the closing bracket at 9, so four characters go. The
    // length check keeps the index in range, and a label like "(&All files)" keeps its brackets.
    if (added != wxNOT_FOUND && static_cast<size_t>(added) + 3 < text.length() &&
        text[added + 3] == ')')
        text.erase(added, 4);
    return wxControl::RemoveMnemonics(text);
}

wxString CaptionAsName(const wxString& label)
{
    wxString name = TextOfLabel(label);
    name.Trim();
    // The colon as it is written in Chinese too.
    if (name.EndsWith(":") || name.EndsWith(wxString::FromUTF8("\xef\xbc\x9a")))
        name.RemoveLast();
    // Trimmed again for languages that put a space before the colon: "Source :" becomes "Source".
    return name.Trim();
}

wxMenu* MakeMenu(long id, const wxString& text, const wxString& help)
{
    // The menu has no parent, so the caller owns it until it is attached to a menu bar or deleted.
    auto* menu = new wxMenu();
    menu->Append(new wxMenuItem(menu, id, text, help, wxITEM_NORMAL));
    return menu;
}
