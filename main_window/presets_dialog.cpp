/*
 * Edits a private copy of the presets, m_presets, through a list and a set of fields for the
 * selected row. A row's index in the list is also its index in m_presets, so whatever reorders the
 * vector must refill the list with ShowList. Data flows out through ShowSelected, which fills the
 * fields, and back through OnName, OnNumber and OnChoices, which write to the selected preset as
 * soon as a field changes. Selecting a row from code sends no event, so code that does so calls
 * ShowSelected itself afterwards.
 */
#include "main_window/presets_dialog.h"

#include <utility>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/listbox.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "batch/base/pixel_size.h"
#include "main_window/accessible_names.h"
#include "main_window/check_box_option.h"
#include "main_window/control_makers.h"
#include "main_window/resampling_option.h"

namespace {

// The width the reason a name is refused is wrapped to.
constexpr int kProblemWidth = 240;

// A new preset's name: "New size", or "New size 2" and so on where taken.
wxString FreeName(const std::vector<SizePreset>& presets)
{
    // Tries names until FindPreset finds none. With "New size" and "New size 2" taken, the loop
    // tests 2, then 3, and returns "New size 3". The base is translated, so the names follow the
    // interface's language.
    const wxString base = _("New size");
    wxString name = base;
    for (int number = 2; FindPreset(presets, name); ++number)
        name = wxString::Format("%s %d", base, number);
    return name;
}

wxSpinCtrl* MakeNumberBox(wxWindow* parent, const char* name)
{
    // Both boxes share the range 1 to kMaxSide, whether the number stands for pixels or for a
    // percentage.
    return new wxSpinCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                          wxSP_ARROW_KEYS, 1, kMaxSide, 1, name);
}

wxButton* MakeButton(wxWindow* parent, const wxString& label, const char* name)
{
    return new wxButton(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0,
                        wxDefaultValidator, name);
}

}  // namespace

PresetsDialog::PresetsDialog(wxWindow* parent, const std::vector<SizePreset>& presets)
    : wxDialog(parent, wxID_ANY, _("Presets"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "presets_dialog"),
      m_presets(presets)
{
    m_list = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(170, 190), 0, nullptr,
                           wxLB_SINGLE, wxDefaultValidator, "preset_list");
    m_addButton = MakeButton(this, _("A&dd"), "preset_add");
    m_deleteButton = MakeButton(this, _("De&lete"), "preset_delete");
    m_upButton = MakeButton(this, _("Move &up"), "preset_up");
    m_downButton = MakeButton(this, _("Mo&ve down"), "preset_down");

    m_nameBox = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(230, -1),
                               0, wxDefaultValidator, "preset_name");
    m_nameProblem = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                     wxDefaultSize, 0, "preset_problem");
    m_nameProblem->SetForegroundColour(*wxRED);
    // Room for a reason of three lines, so that the dialog does not jump.
    m_nameProblem->SetMinSize(wxSize(kProblemWidth, 3 * m_nameProblem->GetCharHeight()));
    m_heightBox = MakeNumberBox(this, "preset_height");
    m_widthBox = MakeNumberBox(this, "preset_width");
    // The main window's words and order: Height before Width, the mode as
    // "Choice:", the filter, the shape, "Only shrink", then the colours.
    // Made in that order, which the Tab key follows.
    const wxString units[] = {_("Pixel"), _("Percentage")};
    // The positions matter: ShowSelected and OnChoices take row 0 as pixels and row 1 as
    // percentages.
    m_unitChoice = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                WXSIZEOF(units), units, 0, wxDefaultValidator, "preset_unit");
    wxArrayString kernels = KernelLabels();
    // This extra first row shifts each filter down by one, which ShowSelected makes up for with +
    // 1 and OnChoices with - 1.
    kernels.Insert(_("As in the window"), 0);
    m_kernelChoice = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, kernels, 0,
                                  wxDefaultValidator, "preset_resampling");
    // In the order of Fit.
    const wxString shapes[] = {_("Stretch"), _("Fit inside"), _("Fill and crop"),
                               _("Fit and pad")};
    m_shapeChoice = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                 WXSIZEOF(shapes), shapes, 0, wxDefaultValidator, "preset_shape");
    m_onlyShrinkBox = new wxCheckBox(this, wxID_ANY, _("&Only shrink"), wxDefaultPosition,
                                     wxDefaultSize, 0, wxDefaultValidator, "preset_only_shrink");
    m_srgbBox = new wxCheckBox(this, wxID_ANY, wxGetTranslation(kSrgbFlag.label),
                               wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                               "preset_srgb");

    auto* order = new wxBoxSizer(wxVERTICAL);
    for (wxButton* button : {m_addButton, m_deleteButton, m_upButton, m_downButton})
        order->Add(button, wxSizerFlags().Expand().Border(wxBOTTOM, 4));

    auto* fields = new wxFlexGridSizer(2, wxSize(8, 6));
    // Each caption names its field, for its mnemonic and for screen readers.
    std::vector<std::pair<wxStaticText*, wxWindow*>> captioned;
    // Makes the caption and remembers which field it belongs to; the pairs are worked through once
    // the sizer is in place.
    const auto caption = [this, &captioned](const wxString& text, wxWindow* field) {
        captioned.emplace_back(new wxStaticText(this, wxID_ANY, text), field);
        return captioned.back().first;
    };
    const wxSizerFlags centred = wxSizerFlags().CenterVertical();
    fields->Add(caption(_("&Name:"), m_nameBox), centred);
    fields->Add(m_nameBox, wxSizerFlags().Expand());
    fields->AddSpacer(0);
    fields->Add(m_nameProblem, wxSizerFlags().Expand());
    fields->Add(caption(_("&Height:"), m_heightBox), centred);
    fields->Add(m_heightBox);
    fields->Add(caption(_("&Width:"), m_widthBox), centred);
    fields->Add(m_widthBox);
    fields->Add(caption(_("&Choice:"), m_unitChoice), centred);
    fields->Add(m_unitChoice);
    fields->Add(caption(_("&Resampling:"), m_kernelChoice), centred);
    fields->Add(m_kernelChoice);
    fields->Add(caption(_("Sh&ape:"), m_shapeChoice), centred);
    fields->Add(m_shapeChoice);
    fields->AddSpacer(0);
    fields->Add(m_onlyShrinkBox);
    fields->AddSpacer(0);
    fields->Add(m_srgbBox);

    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    // The list alone has a share of the spare width, so widening the dialog widens the list and
    // leaves the fields as they are.
    columns->Add(m_list, wxSizerFlags(1).Expand());
    columns->Add(order, wxSizerFlags().Border(wxLEFT | wxRIGHT, 8));
    columns->Add(fields, wxSizerFlags().Border(wxLEFT, 8));

    auto* whole = new wxBoxSizer(wxVERTICAL);
    whole->Add(columns, wxSizerFlags(1).Expand().Border(wxALL, 10));
    whole->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL),
               wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM, 10));
    SetSizerAndFit(whole);
    // The button exists only once CreateStdDialogButtonSizer has run, and ShowSelected uses
    // m_okButton without a check, so this must stay between the two.
    m_okButton = dynamic_cast<wxButton*>(FindWindow(wxID_OK));
    for (const auto& [text, field] : captioned) {
        TieCaptionTo(*text, *field);
        SetAccessibleName(*field, CaptionAsName(text->GetLabel()));
    }

    m_list->Bind(wxEVT_LISTBOX, &PresetsDialog::OnSelect, this);
    m_nameBox->Bind(wxEVT_TEXT, &PresetsDialog::OnName, this);
    m_widthBox->Bind(wxEVT_SPINCTRL, &PresetsDialog::OnNumber, this);
    m_heightBox->Bind(wxEVT_SPINCTRL, &PresetsDialog::OnNumber, this);
    m_unitChoice->Bind(wxEVT_CHOICE, &PresetsDialog::OnChoices, this);
    m_shapeChoice->Bind(wxEVT_CHOICE, &PresetsDialog::OnChoices, this);
    m_onlyShrinkBox->Bind(wxEVT_CHECKBOX, &PresetsDialog::OnChoices, this);
    m_kernelChoice->Bind(wxEVT_CHOICE, &PresetsDialog::OnChoices, this);
    m_srgbBox->Bind(wxEVT_CHECKBOX, &PresetsDialog::OnChoices, this);
    m_addButton->Bind(wxEVT_BUTTON, &PresetsDialog::OnAdd, this);
    m_deleteButton->Bind(wxEVT_BUTTON, &PresetsDialog::OnDelete, this);
    m_upButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Move(-1); });
    m_downButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Move(1); });

    // The list has to be filled before a row can be selected, and the selection made before the
    // fields are shown. With no presets nothing is selected and ShowSelected greys the fields.
    ShowList();
    if (!m_presets.empty())
        m_list->SetSelection(0);
    ShowSelected();
    // It opens on the list, where a keyboard user picks the preset to edit.
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& event) {
        // Skipping lets the dialog's own initialisation run as well.
        event.Skip();
        m_list->SetFocus();
    });
}

int PresetsDialog::Selected() const
{
    // Gives wxNOT_FOUND, which is -1, when no row is selected, so callers test for it before
    // indexing m_presets.
    return m_list->GetSelection();
}

void PresetsDialog::ShowList()
{
    // Read before Set, which replaces the rows and loses the selection. The same index is selected
    // again if it still exists, even if another preset now stands there; OnAdd, OnDelete and Move
    // then choose the row they want.
    const int selected = Selected();
    wxArrayString names;
    for (const SizePreset& preset : m_presets)
        names.Add(preset.name);
    m_list->Set(names);
    if (selected != wxNOT_FOUND && selected < static_cast<int>(m_presets.size()))
        m_list->SetSelection(selected);
}

// The fields show the selected preset; with none, they are empty and greyed.
void PresetsDialog::ShowSelected()
{
    const int selected = Selected();
    const bool any = selected != wxNOT_FOUND;
    // Without a selection the fields take the values of a default-made preset.
    SizePreset shown;
    if (any)
        shown = m_presets[selected];
    // ChangeValue sends no text event, where SetValue would send one and run OnName as if the user
    // had typed.
    m_nameBox->ChangeValue(shown.name);
    m_nameProblem->SetLabel(wxEmptyString);
    m_widthBox->SetValue(static_cast<int>(shown.size.width));
    m_heightBox->SetValue(static_cast<int>(shown.size.height));
    m_unitChoice->SetSelection(shown.size.mode == SizeMode::Percentage ? 1 : 0);
    // The row is the numeric value of Fit, so the order of the labels must match the enumeration;
    // OnChoices casts it back.
    m_shapeChoice->SetSelection(static_cast<int>(shown.size.fit));
    m_onlyShrinkBox->SetValue(shown.size.onlyShrink);
    // After "As in the window".
    m_kernelChoice->SetSelection(shown.kernel ? KernelIndex(*shown.kernel) + 1 : 0);
    m_srgbBox->SetValue(shown.toSrgb);
    // All fields are switched together first. EnableForSelection has to come after, since it may
    // grey the shape again for a percentage.
    for (wxWindow* field : std::initializer_list<wxWindow*>{
             m_nameBox, m_widthBox, m_heightBox, m_unitChoice, m_shapeChoice, m_onlyShrinkBox,
             m_kernelChoice, m_srgbBox})
        field->Enable(any);
    // A refused name is never stored, so the name now shown is the last accepted one and OK need
    // not stay greyed from an earlier refusal.
    m_okButton->Enable();
    EnableForSelection();
}

void PresetsDialog::EnableForSelection()
{
    // The first row cannot move up nor the last one down: with three presets and row 2 selected, 2
    // + 1 < 3 fails and "Move down" is greyed.
    const int selected = Selected();
    m_deleteButton->Enable(selected != wxNOT_FOUND);
    m_upButton->Enable(selected != wxNOT_FOUND && selected > 0);
    m_downButton->Enable(selected != wxNOT_FOUND &&
                         selected + 1 < static_cast<int>(m_presets.size()));
    // Fitting means nothing for percentages, as in the main window.
    m_shapeChoice->Enable(selected != wxNOT_FOUND && m_unitChoice->GetSelection() == 0);
}

void PresetsDialog::OnSelect(wxCommandEvent&)
{
    ShowSelected();
}

void PresetsDialog::OnName(wxCommandEvent&)
{
    // Checks the name at each change of the text, and stores it only if no problem is found. The
    // selected index goes along with the list, as the preset being renamed is itself in it.
    const int selected = Selected();
    if (selected == wxNOT_FOUND)
        return;
    const wxString name = m_nameBox->GetValue();
    const wxString problem = FindPresetNameProblem(m_presets, name, selected);
    m_nameProblem->SetLabel(problem);
    // Wrap puts line breaks into the label itself, so it has to follow each SetLabel.
    m_nameProblem->Wrap(kProblemWidth);
    // A longer reason (in some languages) makes the dialog grow to show it.
    const wxSize needed = m_nameProblem->GetBestSize();
    // The room only ever grows: a shorter reason later leaves the dialog at its size. SetSizeHints
    // refits the dialog and raises its minimum size to match.
    if (needed.y > m_nameProblem->GetMinSize().y) {
        m_nameProblem->SetMinSize(wxSize(kProblemWidth, needed.y));
        GetSizer()->SetSizeHints(this);
    }
    Layout();
    m_okButton->Enable(problem.empty());
    if (!problem.empty())
        return;
    // Only the one row is rewritten, which keeps the selection; refilling the whole list is not
    // needed for a rename.
    m_presets[selected].name = name;
    m_list->SetString(selected, name);
}

void PresetsDialog::OnNumber(wxSpinEvent&)
{
    const int selected = Selected();
    if (selected == wxNOT_FOUND)
        return;
    // Both boxes share this handler, so both numbers are stored whichever of them changed.
    m_presets[selected].size.width = m_widthBox->GetValue();
    m_presets[selected].size.height = m_heightBox->GetValue();
}

void PresetsDialog::OnChoices(wxCommandEvent&)
{
    const int selected = Selected();
    if (selected == wxNOT_FOUND)
        return;
    SizeRequest& size = m_presets[selected].size;
    size.mode = m_unitChoice->GetSelection() == 1 ? SizeMode::Percentage : SizeMode::Pixel;
    // The leading :: reaches the enumeration, since inside a window class plain Fit means the
    // wxWindow method.
    size.fit = static_cast<::Fit>(m_shapeChoice->GetSelection());
    size.onlyShrink = m_onlyShrinkBox->GetValue();
    // Row 0, the window's own filter, becomes -1 here, and row 3 asks for filter 2.
    m_presets[selected].kernel = KernelAt(m_kernelChoice->GetSelection() - 1);
    m_presets[selected].toSrgb = m_srgbBox->GetValue();
    // The unit may have changed, and the shape box depends on it. A greyed shape keeps its choice,
    // so going back to pixels brings it back into use.
    EnableForSelection();
}

void PresetsDialog::OnAdd(wxCommandEvent&)
{
    // A new preset fits inside 1024 by 1024 and never enlarges; what is not set here keeps the
    // defaults of SizePreset.
    SizePreset preset;
    preset.name = FreeName(m_presets);
    preset.size.width = 1024;
    preset.size.height = 1024;
    preset.size.fit = ::Fit::Inside;
    preset.size.onlyShrink = true;
    m_presets.push_back(preset);
    ShowList();
    // The new preset is the last row. ShowSelected must fill the name box before SelectAll marks
    // its text, so that typing replaces the proposed name.
    m_list->SetSelection(static_cast<int>(m_presets.size()) - 1);
    ShowSelected();
    m_nameBox->SetFocus();
    m_nameBox->SelectAll();
}

void PresetsDialog::OnDelete(wxCommandEvent&)
{
    const int selected = Selected();
    if (selected == wxNOT_FOUND)
        return;
    m_presets.erase(m_presets.begin() + selected);
    ShowList();
    // Selects the preset that moved into the gap, or the new last one. Deleting row 2 of three
    // leaves two, and min(2, 1) selects row 1; deleting row 0 keeps row 0. When none is left,
    // ShowSelected empties the fields.
    if (!m_presets.empty())
        m_list->SetSelection(std::min(selected, static_cast<int>(m_presets.size()) - 1));
    ShowSelected();
}

void PresetsDialog::Move(int step)
{
    const int selected = Selected();
    const int target = selected + step;
    // Without a selection, -1 + 1 would give 0, which looks like a valid target, so the selection
    // is tested as well as the range.
    if (selected == wxNOT_FOUND || target < 0 || target >= static_cast<int>(m_presets.size()))
        return;
    std::swap(m_presets[selected], m_presets[target]);
    ShowList();
    // ShowList has selected the old row again, which now holds the neighbour; the selection
    // follows the moved preset so that repeated presses carry it further.
    m_list->SetSelection(target);
    ShowSelected();
}
