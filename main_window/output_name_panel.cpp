/*
 * Lets the user choose whether copies go next to their originals and edit the pattern that names
 * them. A button pops up a menu of fields, and the chosen one is written into the pattern at the
 * cursor. The checkbox holds the mode, and each change of it, by a click or through
 * SetNextToOriginals(), first swaps an untouched default pattern and then tells the listener. The
 * listener can therefore read both the mode and the pattern in their new state.
 */
#include "main_window/output_name_panel.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "batch/run/name_pattern.h"
#include "main_window/translated_layout.h"

const long OutputNamePanel::ID_NEXT_TO_ORIGINALS = wxNewId();
const long OutputNamePanel::ID_FILE_NAME_CAPTION = wxNewId();
const long OutputNamePanel::ID_FILE_NAME = wxNewId();
const long OutputNamePanel::ID_FIELDS = wxNewId();

namespace {

// What each field of a name stands for, as the fields menu tells it.
struct FieldHelp {
    const char* key;
    const char* help;  // to translate
};

// wxTRANSLATE only marks the texts for the catalogue, as this table is built before a language can
// be loaded; HelpOf() translates them when the menu is made. The keys must be spelt as
// NameFieldKeys() spells them, or the field loses its help.
const FieldHelp kFieldHelp[] = {
    {"name", wxTRANSLATE("the source's name")},
    {"width", wxTRANSLATE("the copy's width")},
    {"height", wxTRANSLATE("the copy's height")},
    {"preset", wxTRANSLATE("the preset's name")},
    {"n", wxTRANSLATE("a counter in the run's order ({n:3} gives 001)")},
    {"date", wxTRANSLATE("the day the photo was taken ({date:%Y%m%d} gives 20240714)")},
    {"ext", wxTRANSLATE("the source's extension")},
    {"folder", wxTRANSLATE("the source's folder")},
};

wxString HelpOf(const wxString& key)
{
    for (const FieldHelp& field : kFieldHelp)
        if (key == field.key)
            return wxGetTranslation(field.help);
    // A key without an entry still gets its menu item, showing the bare field.
    return wxString();
}

}  // namespace

OutputNamePanel::OutputNamePanel(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
              "OutputNamePanel")
{
    SetBackgroundColour(parent->GetBackgroundColour());
    // The Tab key visits the panel's children in the order they are created here; the frame's
    // OrderForTheTabKey() moves only the panel as a whole.
    m_nextToOriginals = new wxCheckBox(this, ID_NEXT_TO_ORIGINALS, _("&Next to the originals"),
                                       wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                                       "NextToOriginals");
    m_fileNameCaption = new wxStaticText(this, ID_FILE_NAME_CAPTION, _("File na&me:"),
                                         wxDefaultPosition, wxDefaultSize, 0, "FileNameCaption");
    m_fileName = new wxTextCtrl(this, ID_FILE_NAME, kPlainNamePattern, wxDefaultPosition,
                                wxDefaultSize, 0, wxDefaultValidator, "FileName");
    // Narrow in the least window (a longer pattern scrolls), wider as the
    // window grows.
    m_fileName->SetMinSize(
        wxSize(FromDIP(110), std::max(m_fileName->GetBestSize().y, TextBoxHeight(*m_fileName))));
    wxString fields;
    // Keys "name" and "width" give "{name} {width}".
    for (const wxString& key : NameFieldKeys())
        fields += (fields.empty() ? "{" : " {") + key + "}";
    const wxString tip = wxString::Format(_("Fields: %s"), fields);
    m_fileNameCaption->SetToolTip(tip);
    m_fileName->SetToolTip(tip);
    m_fields = new wxButton(this, ID_FIELDS, "{...}", wxDefaultPosition, wxDefaultSize,
                            wxBU_EXACTFIT, wxDefaultValidator, "FileNameFields");
    m_fields->SetToolTip(_("Insert a field at the cursor"));
    m_fields->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // PopupMenu() returns only once the menu is closed, so the menu can belong to this
        // handler.
        const std::unique_ptr<wxMenu> menu = FieldsMenu();
        // The menu opens at the button's lower left corner, in the panel's coordinates: a button
        // at (200, 30) and 24 high gives (200, 54).
        PopupMenu(menu.get(), m_fields->GetPosition() + wxPoint(0, m_fields->GetSize().y));
    });

    auto* rows = new wxBoxSizer(wxVERTICAL);
    rows->Add(m_nextToOriginals, wxSizerFlags().Border(wxBOTTOM, 4));
    auto* name = new wxBoxSizer(wxHORIZONTAL);
    name->Add(m_fileNameCaption, wxSizerFlags().CenterVertical());
    name->Add(m_fileName, wxSizerFlags(1).CenterVertical().Border(wxLEFT, 6));
    name->Add(m_fields, wxSizerFlags().Expand().Border(wxLEFT, 4));
    rows->Add(name, wxSizerFlags().Expand());
    SetSizer(rows);

    // Sent for the user's clicks only, with the box already holding the new value, which
    // SwapDefaultPattern() relies on.
    m_nextToOriginals->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
        SwapDefaultPattern();
        if (m_changed)
            m_changed(NextToOriginals());
        event.Skip();
    });
}

std::unique_ptr<wxMenu> OutputNamePanel::FieldsMenu()
{
    auto menu = std::make_unique<wxMenu>();
    for (const wxString& key : NameFieldKeys()) {
        const wxString field = "{" + key + "}";
        const wxString help = HelpOf(key);
        // A tab would make the rest an accelerator.
        const wxMenuItem* item =
            menu->Append(wxID_ANY, help.empty() ? field : field + "   " + help);
        // The field is captured by value because it is gone after this turn of the loop. The id is
        // read back from the item, since Append() put a fresh one in place of wxID_ANY.
        menu->Bind(wxEVT_MENU, [this, field](wxCommandEvent&) { InsertField(field); },
                   item->GetId());
    }
    return menu;
}

// In place of what is selected, as typing would; the cursor then follows it,
// also where taking the focus selects a box's whole text.
void OutputNamePanel::InsertField(const wxString& field)
{
    m_fileName->WriteText(field);
    // Read before SetFocus(), which may move the cursor: "{n}" written at position 4 gives 7.
    const long after = m_fileName->GetInsertionPoint();
    m_fileName->SetFocus();
    m_fileName->SetSelection(after, after);
}

bool OutputNamePanel::NextToOriginals() const
{
    return m_nextToOriginals->GetValue();
}

void OutputNamePanel::SetNextToOriginals(bool next)
{
    // Without this, a call that changes nothing would tell the listener, and could replace a typed
    // pattern that happens to equal the other mode's default.
    if (next == NextToOriginals())
        return;
    // SetValue() sends no checkbox event, so the handler's steps are repeated here, and in the
    // same order: the value first, as the swap reads the new mode from the box.
    m_nextToOriginals->SetValue(next);
    SwapDefaultPattern();
    if (m_changed)
        m_changed(next);
}

wxString OutputNamePanel::NamePattern() const
{
    return m_fileName->GetValue();
}

void OutputNamePanel::SetNamePattern(const wxString& pattern)
{
    // ChangeValue() sends no text event, unlike SetValue(), so a pattern set from code isn't
    // announced as an edit.
    m_fileName->ChangeValue(pattern);
}

// Only a pattern left at the other mode's default: one the user typed stays.
void OutputNamePanel::SwapDefaultPattern()
{
    const bool next = NextToOriginals();
    // On ticking, next is true: the text is compared with DefaultNamePattern(false) and, if equal,
    // becomes DefaultNamePattern(true). Unticking does the reverse. The comparison is by text
    // alone, so a typed pattern equal to the old default is swapped too.
    if (m_fileName->GetValue() == DefaultNamePattern(!next))
        m_fileName->ChangeValue(DefaultNamePattern(next));
}
