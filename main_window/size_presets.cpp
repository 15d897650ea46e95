/*
 * Builds the controls for choosing one size preset or ticking several, and copies a chosen one
 * into the size controls passed in. Both lists are filled from m_presets in its order, so a row
 * leads straight back to a preset, while a change of presets is bridged by name. A pick goes
 * through Fill, which writes the size controls and calls m_changed; an edit of those controls
 * comes back through OnEdited and resets the choice.
 */
#include "main_window/size_presets.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "main_window/fit_choice.h"
#include "main_window/presets_dialog.h"
#include "main_window/window_groups.h"

namespace {

// The choice's entries: "Custom", "Keep the size", then the presets.
constexpr int kKeepTheSize = 1;
// Turns a row of the choice into an index of m_presets: row 4 is m_presets[4 - 2], the third
// preset.
constexpr int kFirstPreset = 2;

// Every picture at its own size, to change only its format or metadata.
SizePreset KeepTheSize()
{
    SizePreset same;
    same.size.width = 100;
    same.size.height = 100;
    same.size.mode = SizeMode::Percentage;
    return same;
}

// Rows the several sizes' list has room for, at the least.
constexpr unsigned kLeastVisiblePresets = 3;

}  // namespace

wxString LabelOfPreset(const SizePreset& preset)
{
    const SizeRequest& size = preset.size;
    // Translated for display alone: choosing, ticking and remembering go by the untranslated
    // preset.name.
    const wxString name = wxGetTranslation(preset.name);
    if (size.mode == SizeMode::Percentage)
        return size.width == size.height
                   ? wxString::Format(L"%s (%ld%%)", name, size.width)
                   : wxString::Format(L"%s (%ld%% \u00d7 %ld%%)", name, size.width, size.height);
    return wxString::Format(L"%s (%ld\u00d7%ld)", name, size.width, size.height);
}

SizePresets::SizePresets(wxWindow& frame, const SizeControls& controls,
                         std::function<void()> changed)
    : m_controls(controls), m_changed(std::move(changed)), m_frame(frame)
{
    m_sizeCaption = new wxStaticText(&frame, wxID_ANY, _("Si&ze preset:"), wxDefaultPosition,
                                     wxDefaultSize, 0, "size_caption");
    m_sizeChoice = new wxChoice(&frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                0, wxDefaultValidator, "size_choice");
    m_editButton = new wxButton(&frame, wxID_ANY, _("Pr&esets..."), wxDefaultPosition,
                                wxDefaultSize, 0, wxDefaultValidator, "edit_presets");
    m_severalList = new wxCheckListBox(&frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0,
                                       nullptr, 0, wxDefaultValidator, "several_sizes");
    m_ownFolders = new wxStaticText(&frame, wxID_ANY, _("each size into its own folder"));
    m_ownFolders->SetFont(m_ownFolders->GetFont().Smaller());

    m_choiceRow = new wxBoxSizer(wxHORIZONTAL);
    m_choiceRow->Add(m_sizeCaption, wxSizerFlags().CenterVertical());
    m_choiceRow->Add(m_sizeChoice, wxSizerFlags(1).CenterVertical().Border(wxLEFT, 6));
    m_choiceRow->Add(m_editButton, wxSizerFlags().CenterVertical().Border(wxLEFT, 6));
    m_severalColumn = new wxBoxSizer(wxVERTICAL);
    m_severalColumn->Add(m_severalList, wxSizerFlags(1).Expand());
    m_severalColumn->Add(m_ownFolders, wxSizerFlags().Border(wxTOP, 2));

    m_sizeChoice->Bind(wxEVT_CHOICE, &SizePresets::OnChoice, this);
    m_editButton->Bind(wxEVT_BUTTON, &SizePresets::OnEditPresets, this);
    m_severalList->Bind(wxEVT_CHECKLISTBOX, &SizePresets::OnTicked, this);
    m_controls.width->Bind(wxEVT_TEXT, &SizePresets::OnEdited, this);
    m_controls.height->Bind(wxEVT_TEXT, &SizePresets::OnEdited, this);
    m_controls.mode->Bind(wxEVT_RADIOBOX, &SizePresets::OnEdited, this);
    m_controls.fit->Choice()->Bind(wxEVT_CHOICE, &SizePresets::OnEdited, this);
    m_controls.onlyShrink->Bind(wxEVT_CHECKBOX, &SizePresets::OnEdited, this);

    // Last, since it works on the controls made above. It ends in ShowWhatRuns, so a given
    // callback is already called before this constructor has returned.
    SetPresets(BuiltInPresets());
}

void SizePresets::ApplySettings(const RememberedSettings& settings)
{
    // Not through SetPresets, which would fill the size controls from the chosen preset. m_presets
    // comes first because the calls below read it.
    m_presets = settings.presets;
    ShowPresetNames();
    ShowChosen(settings.chosenPreset);
    Tick(settings.tickedPresets);
}

void SizePresets::CollectSettings(RememberedSettings& settings) const
{
    settings.presets = m_presets;
    settings.chosenPreset = ChosenName();
    settings.tickedPresets = TickedNames();
}

void SizePresets::SetPresets(const std::vector<SizePreset>& presets)
{
    // Read before m_presets is replaced: both functions turn rows of the old lists into names
    // through it, and the same rows could mean other presets afterwards.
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

void SizePresets::ShowPresetNames()
{
    wxArrayString labels;
    wxArrayString names;
    names.Add(_("Custom"));
    names.Add(_("Keep the size"));
    for (const SizePreset& preset : m_presets) {
        labels.Add(LabelOfPreset(preset));
        names.Add(wxGetTranslation(preset.name));
    }
    // Set drops the old rows with their ticks and selection, so the callers put both back by name.
    m_severalList->Set(labels);
    m_sizeChoice->Set(names);
    FitListToPresets();
}

void SizePresets::FitListToPresets()
{
    // Two presets still get three rows: at a row height of 22 that is 3 * 22 + 4 = 70 pixels. Five
    // presets at a character height of 20 get 5 * 26 + 4 = 134.
    const unsigned rows = std::max<unsigned>(kLeastVisiblePresets, m_presets.size());
    const int rowHeight = std::max(m_severalList->GetCharHeight() + 6, 22);
    // As wide as its longest label, as the toolkit measures it.
    m_severalList->SetMinSize(wxDefaultSize);
    m_severalList->InvalidateBestSize();
    m_severalList->SetMinSize(wxSize(m_severalList->GetBestSize().x,
                                     static_cast<int>(rows) * rowHeight + 4));
    GrowToFit(m_frame);
}

wxString SizePresets::ChosenName() const
{
    const int chosen = m_sizeChoice->GetSelection();
    // Rows 0 and 1, and the -1 of a choice with no selection, stand for no preset and give an
    // empty name.
    return chosen >= kFirstPreset ? m_presets[chosen - kFirstPreset].name : wxString();
}

void SizePresets::ShowChosen(const wxString& name)
{
    // "Custom" stays when no preset has the name; among presets of the same name the last one
    // wins. SetSelection sends no event, so nothing is filled in here.
    m_sizeChoice->SetSelection(0);
    for (size_t i = 0; i < m_presets.size(); ++i)
        if (m_presets[i].name == name)
            m_sizeChoice->SetSelection(static_cast<int>(i) + kFirstPreset);
}

std::vector<wxString> SizePresets::TickedNames() const
{
    std::vector<wxString> names;
    for (unsigned i = 0; i < m_severalList->GetCount(); ++i)
        if (m_severalList->IsChecked(i))
            names.push_back(m_presets[i].name);
    return names;
}

void SizePresets::Tick(const std::vector<wxString>& names)
{
    // Check sends no event, hence the direct call to ShowWhatRuns. Names without a preset are
    // ignored.
    for (size_t i = 0; i < m_presets.size(); ++i)
        m_severalList->Check(static_cast<unsigned>(i),
                             std::find(names.begin(), names.end(), m_presets[i].name) !=
                                 names.end());
    ShowWhatRuns();
}

std::vector<SizePreset> SizePresets::SeveralSizes() const
{
    std::vector<SizePreset> sizes;
    for (const wxString& name : TickedNames())
        sizes.push_back(*FindPreset(m_presets, name));
    // A single ticked size is reported as none, so the run takes the size controls, which OnTicked
    // filled when it was ticked.
    if (sizes.size() < 2)
        sizes.clear();
    return sizes;
}

void SizePresets::EnableInputs(bool enable)
{
    for (wxWindow* control : std::initializer_list<wxWindow*>{
             m_sizeCaption, m_sizeChoice, m_editButton, m_severalList, m_ownFolders})
        control->Enable(enable);
    // The loop has enabled the choice even if several sizes are ticked, and ShowWhatRuns greys it
    // again. When disabling it must not run: with fewer than two ticks it would enable the size
    // controls.
    if (enable)
        ShowWhatRuns();
}

void SizePresets::Fill(const SizePreset& preset)
{
    // Keeps OnEdited from turning the choice back to "Custom" should a control report its change
    // while being filled.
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
void SizePresets::ShowWhatRuns()
{
    // The tick list and the presets button stay out of the loop, so that the user can untick back
    // to one size.
    const bool several = TickedNames().size() >= 2;
    for (wxWindow* control : std::initializer_list<wxWindow*>{
             m_controls.width, m_controls.height, m_controls.mode, m_controls.onlyShrink,
             m_sizeChoice, m_sizeCaption})
        control->Enable(!several);
    // The fit follows the mode, greyed with it.
    if (m_changed)
        m_changed();
}

void SizePresets::OnChoice(wxCommandEvent&)
{
    const int chosen = m_sizeChoice->GetSelection();
    if (chosen == kKeepTheSize)
        Fill(KeepTheSize());
    else if (chosen >= kFirstPreset)
        Fill(m_presets[chosen - kFirstPreset]);
}

// One ticked size alone is simply that size: it is chosen above.
void SizePresets::OnTicked(wxCommandEvent& event)
{
    event.Skip();  // the window's preview follows the sizes too
    const std::vector<wxString> ticked = TickedNames();
    // The choice is set before Fill, so that the callback Fill makes already finds the new
    // ChosenName. With no tick left, the size controls keep what they show.
    if (ticked.size() == 1) {
        ShowChosen(ticked.front());
        Fill(*FindPreset(m_presets, ticked.front()));
    }
    ShowWhatRuns();
}

void SizePresets::OnEdited(wxEvent& event)
{
    if (!m_filling)
        m_sizeChoice->SetSelection(0);
    event.Skip();
}

void SizePresets::OnEditPresets(wxCommandEvent&)
{
    // Nothing changes unless the dialog ends with OK. SetPresets then matches by name, so a preset
    // renamed there is no longer chosen or ticked.
    PresetsDialog dialog(&m_frame, m_presets);
    if (dialog.ShowModal() == wxID_OK)
        SetPresets(dialog.Presets());
}
