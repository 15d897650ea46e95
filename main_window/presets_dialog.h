#pragma once

#include <vector>

#include <wx/dialog.h>

#include "batch/run/size_preset.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxListBox;
class wxSpinCtrl;
class wxSpinEvent;
class wxStaticText;
class wxTextCtrl;

// Adds, edits, renames, deletes and orders the presets. Every change shows
// at once in the list; a name that is empty, taken or no folder's name is
// refused: the preset keeps its name, the reason shows under the box and OK
// waits for a good one.
class PresetsDialog : public wxDialog {
public:
    PresetsDialog(wxWindow* parent, const std::vector<SizePreset>& presets);

    // The presets as edited so far.
    const std::vector<SizePreset>& Presets() const { return m_presets; }

private:
    void ShowList();
    void ShowSelected();
    void EnableForSelection();
    int Selected() const;

    void OnSelect(wxCommandEvent& event);
    void OnName(wxCommandEvent& event);
    void OnNumber(wxSpinEvent& event);
    void OnChoices(wxCommandEvent& event);
    void OnAdd(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);
    void Move(int step);

    std::vector<SizePreset> m_presets;

    // Not owning: the controls are children of the dialog.
    wxListBox* m_list = nullptr;
    wxButton* m_addButton = nullptr;
    wxButton* m_deleteButton = nullptr;
    wxButton* m_upButton = nullptr;
    wxButton* m_downButton = nullptr;
    wxTextCtrl* m_nameBox = nullptr;
    wxStaticText* m_nameProblem = nullptr;
    wxSpinCtrl* m_widthBox = nullptr;
    wxSpinCtrl* m_heightBox = nullptr;
    wxChoice* m_unitChoice = nullptr;
    wxChoice* m_shapeChoice = nullptr;
    wxCheckBox* m_onlyShrinkBox = nullptr;
    // The window's filter (none of the preset's own) first, then each filter.
    wxChoice* m_kernelChoice = nullptr;
    wxCheckBox* m_srgbBox = nullptr;
    wxButton* m_okButton = nullptr;
};
