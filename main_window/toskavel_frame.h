#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <wx/arrstr.h>
#include <wx/frame.h>
#include <wx/stopwatch.h>

#include "main_window/background_run.h"
#include "main_window/fit_choice.h"
#include "main_window/open_folder.h"
#include "main_window/run_option.h"
#include "main_window/remembered_settings.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class OutputNamePanel;
class SourceSelection;
class wxDirDialog;
class wxGauge;
class MoreOptionsFold;
class PictureCount;
class PreviewFold;
class SizePresets;
class wxRadioBox;
class wxStaticText;
class wxSizer;
class wxStatusBar;
class wxTextCtrl;

// The program's only window: a frame whose controls stand in titled groups
// (what goes in, the size, where the copies go, their format, more options),
// two menus, a one-field status bar and two folder dialogs. It can be
// resized, down to the least size its controls need.
class ToskavelFrame : public wxFrame, private RunListener {
public:
    // Shows the folder dialog; on confirmation stores the folder in `chosen`
    // and returns true. Replaceable so that tests can answer for the user.
    using FolderAsker = std::function<bool(wxDirDialog& dialog, wxString& chosen)>;

    ToskavelFrame(wxWindow* parent, wxWindowID id);
    ~ToskavelFrame() override;

    void SetFolderAsker(FolderAsker asker) { m_askFolder = std::move(asker); }
    // Shows a folder in the file manager; replaceable so that tests can look instead.
    using FolderOpener = std::function<bool(const wxString& folder)>;
    void SetFolderOpener(FolderOpener opener) { m_openFolder = std::move(opener); }

    // Called on the run's workers as each file starts; replaceable so that
    // tests can hold a run in its middle.
    void SetFileStartWait(FileStartWait wait) { m_fileStartWait = std::move(wait); }

    // "Preview", folded or open.
    const PreviewFold& Preview() const { return *m_preview; }

    // True while a batch started with the start button is going on.
    bool IsRunning() const { return m_run != nullptr; }

    // Takes paths as a command line gives them (a file manager's selection;
    // relative ones from the working folder): one folder fills Source as if
    // typed; anything else that exists (files, several folders) becomes a
    // selection shown in the Source row, which the run takes instead of
    // Source, with the copies next to the originals. A path that does not
    // exist, or is neither file nor folder, is named in one "Error" message
    // and the others still count. Safe at any time: during a run the paths
    // wait and are taken when it ends (later ones replacing earlier ones).
    void OpenPaths(const wxArrayString& paths);

    static const long ID_TEXTCTRL1;
    static const long ID_TEXTCTRL2;
    static const long ID_BUTTON2;
    static const long ID_STATICTEXT1;
    static const long ID_STATICTEXT2;
    static const long ID_STATICTEXT3;
    static const long ID_STATICTEXT4;
    static const long ID_TEXTCTRL3;
    static const long ID_TEXTCTRL4;
    static const long ID_BUTTON3;
    static const long ID_BUTTON1;
    static const long ID_RADIOBOX1;
    static const long idMenuQuit;
    static const long idMenuAbout;
    static const long ID_STATUSBAR1;
    static const long ID_GAUGE1;
    // The options below the controls above.
    static const long ID_CHECKBOX1;  // "Include subfolders"
    static const long ID_CHOICE2;    // "Shape:"
    static const long ID_CHECKBOX3;  // "Only shrink"
    static const long ID_CHECKBOX4;  // "Remove location and private details"
    static const long ID_STATICTEXT5;  // caption "Save as:"
    static const long ID_CHOICE1;      // the output format
    static const long ID_SELECTION_LIST;  // shows every file of a selection

private:
    void OnButton1Click(wxCommandEvent& event);
    void OnButton2Click(wxCommandEvent& event);
    void OnButton3Click(wxCommandEvent& event);
    void OnQuit(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnModeChanged(wxCommandEvent& event);

    void CreateOptionControls();
    void CreateOutputControls();
    // Puts every control into its group and the groups into the window.
    void LayOutGroups();
    // The Tab key goes through the controls as they stand on the screen.
    void OrderForTheTabKey();
    // Captions tied to their boxes, names for screen readers (see control_names.cpp).
    void NameTheControls();
    // The Destination row means nothing while copies go next to the originals.
    void EnableDestinationForMode();
    // Keeping proportions means nothing for percentages.
    void EnableProportionsForMode();
    void RestoreSettings(const wxConfigBase& config);
    void ApplySettings(const RememberedSettings& settings);
    RememberedSettings CollectSettings() const;
    void SetOptionsOf(BatchRequest& request) const;
    // What the start button would run, before its checks.
    BatchRequest RequestAsShown() const;
    // The preview follows every setting (see preview_hook.cpp).
    void HookPreview();

    // Before a run, each false after telling the user why (see start_checks.cpp).
    bool CheckBoxesFilled(bool severalSizes, bool nextToOriginals);
    bool CheckSizeNumbers();
    bool CheckSourceHoldsPictures(const BatchRequest& request);
    bool OfferToMakeDestination(const wxString& destination);
    bool AskBeforeReplacingOriginals(const BatchRequest& request);

    void StartRun(const BatchRequest& request);
    void EnableInputs(bool enable);
    void OnRunFileStarted(const wxString& fileName, size_t count) override;
    void OnRunFileFinished(size_t copies) override;
    void OnRunFinished(const BatchResult& result, const RunMessages& messages) override;
    void ShowProgress();
    void OnOpenFolder(wxCommandEvent& event);

    void PickFolderInto(wxDirDialog& dialog, wxTextCtrl& box);
    // A folder put into the box replaces a selection shown in it.
    void ForgetSelectionIn(const wxTextCtrl& box);
    static void FillFolderBox(wxTextCtrl& box, const wxString& folder);
    // A folder dropped on a box (or the window); refused during a run.
    bool DropFolderInto(wxTextCtrl& box, const wxString& folder);
    static bool AskModally(wxDirDialog& dialog, wxString& chosen);

    // Not owning: the controls are children of the frame.
    wxTextCtrl* m_sourceBox = nullptr;
    wxTextCtrl* m_destinationBox = nullptr;
    wxTextCtrl* m_widthBox = nullptr;   // after "Width:"
    wxTextCtrl* m_heightBox = nullptr;  // after "Height:"
    wxButton* m_sourceButton = nullptr;
    wxButton* m_destinationButton = nullptr;
    wxButton* m_startButton = nullptr;
    wxStaticText* m_sourceCaption = nullptr;
    wxStaticText* m_destinationCaption = nullptr;
    wxStaticText* m_heightCaption = nullptr;
    wxStaticText* m_widthCaption = nullptr;
    wxRadioBox* m_modeBox = nullptr;
    wxStatusBar* m_statusBar = nullptr;
    wxGauge* m_progress = nullptr;
    wxCheckBox* m_subfoldersBox = nullptr;
    std::unique_ptr<FitChoice> m_fitChoice;  // "Shape:"
    wxCheckBox* m_onlyShrinkBox = nullptr;
    wxCheckBox* m_stripPrivateBox = nullptr;
    wxStaticText* m_saveAsCaption = nullptr;
    wxChoice* m_saveAsChoice = nullptr;
    std::unique_ptr<SizePresets> m_sizePresets;  // "Size preset:" and several sizes in one run
    std::unique_ptr<MoreOptionsFold> m_moreOptions;
    std::unique_ptr<PreviewFold> m_preview;
    std::unique_ptr<PictureCount> m_pictureCount;  // "20 images" under the source
    wxButton* m_listButton = nullptr;  // lists a selection
    std::vector<SaveAs> m_saveAsFormats;  // what each entry of the choice stands for
    OutputNamePanel* m_outputPanel = nullptr;
    std::unique_ptr<SourceSelection> m_selection;  // shown in the source box
    wxArrayString m_waitingPaths;                  // opened during a run
    // The settings as first shown, when the store read was damaged.
    std::optional<RememberedSettings> m_damagedSettingsAsShown;
    std::vector<std::unique_ptr<RunOption>> m_runOptions;  // those in files of their own
    // The format group's rows, which the options in files of their own
    // join: a grid of captioned choices, then boxes on rows of their own.
    wxSizer* m_formatRows = nullptr;
    wxSizer* m_resamplingRow = nullptr;  // "Resampling:", under the size boxes
    // Created once and kept, so each opens on the folder last chosen in it.
    wxDirDialog* m_sourceDialog = nullptr;
    wxDirDialog* m_destinationDialog = nullptr;

    size_t m_copiesDone = 0;  // of the run going on, as reported so far
    wxString m_runningFile;   // the one started last
    wxStopWatch m_runClock;
    wxString m_outputFolder;  // of the last run; empty next to the originals
    wxStaticText* m_summaryText = nullptr;  // what the last run wrote
    wxButton* m_openFolderButton = nullptr;
    FolderOpener m_openFolder = OpenFolderOnDesktop;
    FolderAsker m_askFolder = AskModally;
    FileStartWait m_fileStartWait = [](const StopSignal&) {};
    std::unique_ptr<BackgroundRun> m_run;

    wxDECLARE_EVENT_TABLE();
};
