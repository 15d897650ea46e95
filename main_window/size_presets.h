#pragma once

#include <functional>
#include <vector>

#include <wx/event.h>

#include "batch/run/size_preset.h"
#include "main_window/remembered_settings.h"

class wxButton;
class wxCheckBox;
class wxCheckListBox;
class wxChoice;
class wxRadioBox;
class wxSizer;
class wxStaticText;
class wxTextCtrl;
class FitChoice;

// The size controls of the main window that the panel fills from a preset.
struct SizeControls {
    wxTextCtrl* width;
    wxTextCtrl* height;
    wxRadioBox* mode;
    FitChoice* fit;
    wxCheckBox* onlyShrink;
};

// "Size preset:", a choice of "Custom" (the size boxes as typed), "Keep the
// size" (100% x 100%) or a preset, either of which fills the size boxes, the mode and the options, so that they
// always show what runs; editing any of them turns the choice back to
// "Custom". Beside them, the presets to write every file in at once, each
// with its size: with two or more ticked, they replace the size controls,
// which are greyed out, and each goes into a folder of its own.
class SizePresets : public wxEvtHandler {
public:
    // Makes its controls on `frame`. `changed` is called after the presets
    // have changed the size controls.
    SizePresets(wxWindow& frame, const SizeControls& controls, std::function<void()> changed);

    // For the window's layout: the row of the choice, and the column of the
    // several sizes with the button that edits the presets.
    wxSizer* ChoiceRow() const { return m_choiceRow; }
    wxSizer* SeveralSizesColumn() const { return m_severalColumn; }

    // The presets, the one chosen and those ticked, as remembered. Nothing
    // is filled in: the settings brought back already hold the chosen size.
    void ApplySettings(const RememberedSettings& settings);
    void CollectSettings(RememberedSettings& settings) const;

    void SetPresets(const std::vector<SizePreset>& presets);
    const std::vector<SizePreset>& Presets() const { return m_presets; }

    // The chosen preset's name; empty for "Custom".
    wxString ChosenName() const;

    // The ticked presets, when there are two or more; else none.
    std::vector<SizePreset> SeveralSizes() const;

    // During a run everything is greyed; after it, the size controls are
    // greyed again while several sizes are ticked.
    void EnableInputs(bool enable);

private:
    void ShowChosen(const wxString& name);
    std::vector<wxString> TickedNames() const;
    void Tick(const std::vector<wxString>& names);

    void ShowPresetNames();
    // The several sizes' list shows every preset without scrolling.
    void FitListToPresets();
    void Fill(const SizePreset& preset);
    void ShowWhatRuns();
    void OnChoice(wxCommandEvent& event);
    void OnTicked(wxCommandEvent& event);
    void OnEdited(wxEvent& event);
    void OnEditPresets(wxCommandEvent& event);

    std::vector<SizePreset> m_presets;
    SizeControls m_controls;
    std::function<void()> m_changed;
    bool m_filling = false;  // the panel itself is changing the size controls

    wxWindow& m_frame;
    // Not owning: the controls are children of the frame, the sizers the
    // frame's layout's.
    wxSizer* m_choiceRow = nullptr;
    wxSizer* m_severalColumn = nullptr;
    wxStaticText* m_sizeCaption = nullptr;
    wxChoice* m_sizeChoice = nullptr;  // "Custom", then the presets in order
    wxButton* m_editButton = nullptr;
    wxCheckListBox* m_severalList = nullptr;
    wxStaticText* m_ownFolders = nullptr;  // each ticked size into its own folder
};

// "Small (800×800)", "Half (50%)": a preset as the list shows it.
wxString LabelOfPreset(const SizePreset& preset);
