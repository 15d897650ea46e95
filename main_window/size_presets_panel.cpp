/*
 * Keeps three things in step: the preset chosen, the presets ticked and the size controls outside
 * the panel. Choosing a preset, or ticking just one, goes through Fill, which writes the controls;
 * an edit in them comes back through OnEdited and resets the choice. Each change of ticks ends in
 * ShowWhatRuns, which greys or frees the controls and calls the callback. Both lists are addressed
 * by index into m_presets, so they have to be rebuilt whenever it changes.
 */
#include "main_window/size_presets_panel.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "main_window/fit_choice.h"
#include "main_window/presets_dialog.h"

// The size controls must exist already, since handlers are bound to them here. The callback first
// runs from within this constructor, through SetPresets, so it must not rely on the finished
// panel.
SizePresetsPanel::SizePresetsPanel(wxWindow* parent, const wxPoint& position,
                                   const SizeControls& controls, std::function<void()> changed)
    : wxPanel(parent, wxID_ANY, position, wxSize(674, 140), wxTAB_TRAVERSAL, "size_presets"),
      m_controls(controls), m_changed(std::move(changed))
{
    m_sizeCaption = new wxStaticText(this, wxID_ANY, _("Size:"), wxPoint(0, 8));
    m_sizeChoice = new wxChoice(this, wxID_ANY, wxPoint(48, 0), wxSize(200, -1), 0, nullptr, 0,
                                wxDefaultValidator, "size_choice");
    m_editButton = new wxButton(this, wxID_ANY, _("Presets..."), wxPoint(256, 0), wxDefaultSize,
                                0, wxDefaultValidator, "edit_presets");
    m_severalCaption =
        new wxStaticText(this, wxID_ANY, _("Several sizes in one run:"), wxPoint(430, 0));
    m_severalList = new wxCheckListBox(this, wxID_ANY, wxPoint(430, 20), wxSize(244, 120), 0,
                                       nullptr, 0, wxDefaultValidator, "several_sizes");

    m_sizeChoice->Bind(wxEVT_CHOICE, &SizePresetsPanel::OnChoice, this);
    m_editButton->Bind(wxEVT_BUTTON, &SizePresetsPanel::OnEditPresets, this);
    m_severalList->Bind(wxEVT_CHECKLISTBOX, &SizePresetsPanel::OnTicked, this);
    m_controls.width->Bind(wxEVT_TEXT, &SizePresetsPanel::OnEdited, this);
    m_controls.height->Bind(wxEVT_TEXT, &SizePresetsPanel::OnEdited, this);
    m_controls.mode->Bind(wxEVT_RADIOBOX, &SizePresetsPanel::OnEdited, this);
    for (wxCheckBox* box : m_controls.fit->Boxes())
        box->Bind(wxEVT_CHECKBOX, &SizePresetsPanel::OnEdited, this);
    m_controls.onlyShrink->Bind(wxEVT_CHECKBOX, &SizePresetsPanel::OnEdited, this);

    SetPresets(BuiltInPresets());
}

// The names are shown first because choosing and ticking work on the rows of the new lists.
void SizePresetsPanel::ApplySettings(const RememberedSettings& settings)
{
    m_presets = settings.presets;
    ShowPresetNames();
    ShowChosen(settings.chosenPreset);
    Tick(settings.tickedPresets);
}

void SizePresetsPanel::CollectSettings(RememberedSettings& settings) const
{
    settings.presets = m_presets;
    settings.chosenPreset = ChosenName();
    settings.tickedPresets = TickedNames();
}

void SizePresetsPanel::SetPresets(const std::vector<SizePreset>& presets)
{
    // Taken before m_presets is replaced, as the list indexes still refer to the old presets.
    // Matching is by name, so a renamed preset loses its choice and its tick.
    const wxString chosen = ChosenName();
    const std::vector<wxString> ticked = TickedNames();
    m_presets = presets;
    ShowPresetNames();
    m_sizeChoice->SetSelection(0);
    // A preset still there keeps its place in both lists; one that was
    // chosen fills the size controls again, in case it was changed.
    if (const SizePreset* preset = FindPreset(m_presets, chosen)) {
        ShowChosen(preset->name);
        Fill(*preset);
    }
    Tick(ticked);
}

void SizePresetsPanel::ShowPresetNames()
{
    wxArrayString names;
    for (const SizePreset& preset : m_presets)
        names.Add(preset.name);
    // Set before "Custom" is put in front: row i here is m_presets[i], but row i + 1 in the
    // choice.
    m_severalList->Set(names);
    names.Insert(_("Custom"), 0);
    m_sizeChoice->Set(names);
}

wxString SizePresetsPanel::ChosenName() const
{
    const int chosen = m_sizeChoice->GetSelection();
    // Row 3 is m_presets[2]. Row 0 is "Custom", and wxNOT_FOUND, given while the choice is still
    // empty, counts as that too.
    return chosen > 0 ? m_presets[chosen - 1].name : wxString();
}

void SizePresetsPanel::ShowChosen(const wxString& name)
{
    // Stays at "Custom" if no preset has the name. Setting the selection sends no event, so the
    // size controls are not filled.
    m_sizeChoice->SetSelection(0);
    for (size_t i = 0; i < m_presets.size(); ++i)
        if (m_presets[i].name == name)
            m_sizeChoice->SetSelection(static_cast<int>(i) + 1);
}

std::vector<wxString> SizePresetsPanel::TickedNames() const
{
    std::vector<wxString> names;
    for (unsigned i = 0; i < m_severalList->GetCount(); ++i)
        if (m_severalList->IsChecked(i))
            names.push_back(m_presets[i].name);
    return names;
}

void SizePresetsPanel::Tick(const std::vector<wxString>& names)
{
    // Sets every row, ticked or not, so old ticks don't linger; names without a preset are
    // ignored. Check sends no event, hence the direct call to ShowWhatRuns.
    for (size_t i = 0; i < m_presets.size(); ++i)
        m_severalList->Check(static_cast<unsigned>(i),
                             std::find(names.begin(), names.end(), m_presets[i].name) !=
                                 names.end());
    ShowWhatRuns();
}

std::vector<SizePreset> SizePresetsPanel::SeveralSizes() const
{
    std::vector<SizePreset> sizes;
    for (const wxString& name : TickedNames())
        sizes.push_back(*FindPreset(m_presets, name));
    // A single tick counts as none here, since OnTicked has already put that size into the size
    // controls.
    if (sizes.size() < 2)
        sizes.clear();
    return sizes;
}

// Enabling decides the size controls afresh from the ticks; disabling leaves them to the caller.
void SizePresetsPanel::EnableInputs(bool enable)
{
    Enable(enable);
    if (enable)
        ShowWhatRuns();
}

void SizePresetsPanel::Fill(const SizePreset& preset)
{
    // While this is set, OnEdited keeps the choice, so an event sent by one of these setters can't
    // turn the preset just chosen into "Custom". It is cleared before the callback runs.
    m_filling = true;
    const SizeRequest& size = preset.size;
    m_controls.width->ChangeValue(wxString::Format("%ld", size.width));
    m_controls.height->ChangeValue(wxString::Format("%ld", size.height));
    m_controls.mode->SetSelection(size.mode == SizeMode::Percentage ? 1 : 0);
    m_controls.fit->Choose(size.fit);
    m_controls.onlyShrink->SetValue(size.onlyShrink);
    m_filling = false;
    if (m_changed)
        m_changed();
}

// Two or more ticked sizes are what runs: the size controls then stand aside.
void SizePresetsPanel::ShowWhatRuns()
{
    const bool several = TickedNames().size() >= 2;
    for (wxWindow* control : std::initializer_list<wxWindow*>{
             m_controls.width, m_controls.height, m_controls.mode, m_controls.onlyShrink,
             m_sizeChoice, m_sizeCaption})
        control->Enable(!several);
    // The fit follows the mode, greyed with it.
    if (m_changed)
        m_changed();
}

void SizePresetsPanel::OnChoice(wxCommandEvent&)
{
    // Picking "Custom" leaves the size controls with the values they have.
    const int chosen = m_sizeChoice->GetSelection();
    if (chosen > 0)
        Fill(m_presets[chosen - 1]);
}

// One ticked size alone is simply that size: it is chosen above.
void SizePresetsPanel::OnTicked(wxCommandEvent&)
{
    const std::vector<wxString> ticked = TickedNames();
    // Also reached by unticking: going from two ticks to one chooses the one left. With none left,
    // the earlier choice stays.
    if (ticked.size() == 1) {
        ShowChosen(ticked.front());
        Fill(*FindPreset(m_presets, ticked.front()));
    }
    ShowWhatRuns();
}

void SizePresetsPanel::OnEdited(wxEvent& event)
{
    if (!m_filling)
        m_sizeChoice->SetSelection(0);
    // Lets other handlers of the same control see the event too.
    event.Skip();
}

void SizePresetsPanel::OnEditPresets(wxCommandEvent&)
{
    // The dialog edits its own copy, so cancelling changes nothing here.
    PresetsDialog dialog(this, m_presets);
    if (dialog.ShowModal() == wxID_OK)
        SetPresets(dialog.Presets());
}
