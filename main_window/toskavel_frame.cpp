#include "main_window/toskavel_frame.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/display.h>
#include <wx/dirdlg.h>
#include <wx/gauge.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/radiobox.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include "batch/formats/save_as.h"
#include "batch/run/preset_store.h"
#include "main_window/control_makers.h"
#include "main_window/folder_drop.h"
#include "main_window/check_box_option.h"
#include "main_window/chroma_option.h"
#include "main_window/more_options_fold.h"
#include "main_window/output_name_panel.h"
#include "main_window/picture_count.h"
#include "main_window/preview_fold.h"
#include "main_window/print_resolution_option.h"
#include "main_window/resampling_option.h"
#include "main_window/size_limit_option.h"
#include "main_window/source_selection.h"
#include "main_window/size_presets.h"
#include "main_window/window_groups.h"

// Every handler is connected at run time in the constructor.
wxBEGIN_EVENT_TABLE(ToskavelFrame, wxFrame)
wxEND_EVENT_TABLE()

ToskavelFrame::ToskavelFrame(wxWindow* parent, wxWindowID id)
    : wxFrame(parent, id, _("Toskavel"), wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE,
              "id")
{
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INACTIVEBORDER));

    m_sourceBox = MakeBox(this, ID_TEXTCTRL1, "ID_TEXTCTRL1");
    m_destinationBox = MakeBox(this, ID_TEXTCTRL2, "ID_TEXTCTRL2");
    // The browse buttons as small as their three dots, beside their boxes.
    m_destinationButton = MakeButton(this, ID_BUTTON2, _("..."), "ID_BUTTON2", wxBU_EXACTFIT);
    m_sourceCaption = MakeCaption(this, ID_STATICTEXT1, _("&Source:"), "ID_STATICTEXT1");
    m_destinationCaption =
        MakeCaption(this, ID_STATICTEXT2, _("&Destination:"), "ID_STATICTEXT2");
    m_heightCaption = MakeCaption(this, ID_STATICTEXT3, _("&Height:"), "ID_STATICTEXT3");
    m_widthCaption = MakeCaption(this, ID_STATICTEXT4, _("&Width:"), "ID_STATICTEXT4");
    m_widthBox = MakeBox(this, ID_TEXTCTRL3, "ID_TEXTCTRL3");
    m_heightBox = MakeBox(this, ID_TEXTCTRL4, "ID_TEXTCTRL4");
    m_startButton = MakeButton(this, ID_BUTTON3, _("S&tart this shit!!!"), "ID_BUTTON3");
    m_sourceButton = MakeButton(this, ID_BUTTON1, _("..."), "ID_BUTTON1", wxBU_EXACTFIT);
    // What the three dots stand for, said when the pointer (or a screen
    // reader) is on them.
    m_sourceButton->SetToolTip(_("Choose the source folder"));
    m_destinationButton->SetToolTip(_("Choose the destination folder"));
    // One column, "Pixel" above "Percentage"; without the flag wxGTK lays
    // the items out in one row.
    const wxString modes[] = {_("Pixel"), _("Percentage")};
    m_modeBox = new wxRadioBox(this, ID_RADIOBOX1, _("&Choice:"), wxDefaultPosition,
                               wxDefaultSize, WXSIZEOF(modes), modes, 1, wxRA_SPECIFY_COLS,
                               wxDefaultValidator, "ID_RADIOBOX1");
    // Copies done out of copies to make, beside the start button.
    m_progress = new wxGauge(this, ID_GAUGE1, 1, wxDefaultPosition, wxDefaultSize,
                             wxGA_HORIZONTAL, wxDefaultValidator, "ID_GAUGE1");
    CreateOptionControls();
    m_sizePresets = std::make_unique<SizePresets>(
        *this, SizeControls{m_widthBox, m_heightBox, m_modeBox, m_fitChoice.get(), m_onlyShrinkBox},
        [this] { EnableProportionsForMode(); });
    CreateOutputControls();
    m_pictureCount = std::make_unique<PictureCount>(*this, [this] {
        BatchRequest request;
        request.source = m_sourceBox->GetValue();
        request.selection = m_selection->Entries();
        request.subfolders = m_subfoldersBox->GetValue();
        request.nextToOriginals = m_outputPanel->NextToOriginals();
        request.destination = m_destinationBox->GetValue();
        return request;
    });
    m_sourceBox->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        m_pictureCount->Recount();
        event.Skip();
    });
    m_subfoldersBox->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
        m_pictureCount->Recount();
        event.Skip();
    });
    // Cut short in the middle rather than widening the window; whole in its tooltip.
    m_summaryText = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                     wxDefaultSize, wxST_ELLIPSIZE_MIDDLE, "run_summary");
    m_summaryText->SetMinSize(wxSize(FromDIP(40), -1));
    m_openFolderButton = new wxButton(this, wxID_ANY, _("Open fo&lder"), wxDefaultPosition,
                                      wxDefaultSize, 0, wxDefaultValidator, "open_folder");
    // There from the start, so that the bar keeps its size when a run ends;
    // usable once a run has written copies into one folder.
    m_openFolderButton->Disable();
    m_openFolderButton->Bind(wxEVT_BUTTON, &ToskavelFrame::OnOpenFolder, this);
    HookPreview();

    auto* menuBar = new wxMenuBar();
    menuBar->Append(MakeMenu(idMenuQuit, _("Quit\tAlt-F4"), _("Quit the application")),
                    _("&File"));
    menuBar->Append(MakeMenu(idMenuAbout, _("About\tF1"), _("Show info about this application")),
                    _("Help"));
    SetMenuBar(menuBar);

    m_statusBar = new wxStatusBar(this, ID_STATUSBAR1, 0, "ID_STATUSBAR1");
    const int widths[] = {-1};
    const int styles[] = {wxSB_NORMAL};
    m_statusBar->SetFieldsCount(1, widths);
    m_statusBar->SetStatusStyles(1, styles);
    SetStatusBar(m_statusBar);

    LayOutGroups();
    OrderForTheTabKey();
    NameTheControls();

    m_sourceDialog = new wxDirDialog(this, _("Select directory"), wxEmptyString,
                                     wxDD_DEFAULT_STYLE, wxDefaultPosition, wxDefaultSize,
                                     "wxDirDialog");
    m_destinationDialog = new wxDirDialog(this, _("Select directory"), wxEmptyString,
                                          wxDD_DEFAULT_STYLE, wxDefaultPosition, wxDefaultSize,
                                          "wxDirDialog");

    Connect(ID_BUTTON2, wxEVT_COMMAND_BUTTON_CLICKED,
            wxCommandEventHandler(ToskavelFrame::OnButton2Click));
    Connect(ID_BUTTON3, wxEVT_COMMAND_BUTTON_CLICKED,
            wxCommandEventHandler(ToskavelFrame::OnButton3Click));
    Connect(ID_BUTTON1, wxEVT_COMMAND_BUTTON_CLICKED,
            wxCommandEventHandler(ToskavelFrame::OnButton1Click));
    Connect(idMenuQuit, wxEVT_COMMAND_MENU_SELECTED, wxCommandEventHandler(ToskavelFrame::OnQuit));
    Connect(idMenuAbout, wxEVT_COMMAND_MENU_SELECTED,
            wxCommandEventHandler(ToskavelFrame::OnAbout));
    Bind(wxEVT_CLOSE_WINDOW, &ToskavelFrame::OnClose, this);
    m_modeBox->Bind(wxEVT_RADIOBOX, &ToskavelFrame::OnModeChanged, this);

    // A folder dragged from the file manager: onto a box fills that box,
    // anywhere else on the window fills the source.
    m_sourceBox->SetDropTarget(new FolderDropTarget(
        [this](const wxString& folder) { return DropFolderInto(*m_sourceBox, folder); }));
    m_destinationBox->SetDropTarget(new FolderDropTarget(
        [this](const wxString& folder) { return DropFolderInto(*m_destinationBox, folder); }));
    SetDropTarget(new FolderDropTarget(
        [this](const wxString& folder) { return DropFolderInto(*m_sourceBox, folder); }));

    // Only the application sets up a settings store; without one (a test, a
    // probe) the window starts as it always did and remembers nothing.
    if (const wxConfigBase* config = wxConfigBase::Get(false))
        RestoreSettings(*config);
}

// A store with damaged entries is said so once, copied aside, and left as
// it is until the user changes something: closing alone must not lose what
// could not be read.
void ToskavelFrame::RestoreSettings(const wxConfigBase& config)
{
    const RememberedSettings settings = LoadSettings(config);
    ApplySettings(settings);
    if (settings.damaged.empty())
        return;
    m_damagedSettingsAsShown = CollectSettings();
    wxLogWarning("%s %s",
                 DescribeDamagedSettings(settings.damaged,
                                         KeepDamagedCopy(SettingsFileOf(config))),
                 _("The settings are not saved over until you change one of them."));
}

void ToskavelFrame::CreateOptionControls()
{
    m_subfoldersBox =
        MakeCheckBox(this, ID_CHECKBOX1, _("Include s&ubfolders"), "ID_CHECKBOX1");
    m_fitChoice = std::make_unique<FitChoice>(*this, ID_CHOICE2);
    m_onlyShrinkBox = MakeCheckBox(this, ID_CHECKBOX3, _("&Only shrink"), "ID_CHECKBOX3");
    m_stripPrivateBox = MakeCheckBox(this, ID_CHECKBOX4, _("&Remove location and private details"),
                                     "ID_CHECKBOX4");
    m_saveAsCaption = MakeCaption(this, ID_STATICTEXT5, _("&Save as:"), "ID_STATICTEXT5");
    m_saveAsFormats = WritableSaveAsChoices();
    wxArrayString formats;
    for (SaveAs format : m_saveAsFormats)
        formats.Add(wxGetTranslation(ChoiceOf(format).label));
    m_saveAsChoice = new wxChoice(this, ID_CHOICE1, wxDefaultPosition, wxDefaultSize, formats, 0,
                                  wxDefaultValidator, "ID_CHOICE1");
    m_saveAsChoice->SetSelection(0);

    m_resamplingRow = MakeCaptionGrid();
    m_runOptions.push_back(std::make_unique<ResamplingOption>(*this, *m_resamplingRow));

    // The choices with their captions in a grid; boxes that say what they
    // do on rows of their own under it, so that they do not widen it.
    auto* formatGrid = MakeCaptionGrid();
    formatGrid->Add(m_saveAsCaption, wxSizerFlags().CenterVertical());
    formatGrid->Add(m_saveAsChoice, wxSizerFlags().CenterVertical());
    m_runOptions.push_back(std::make_unique<SizeLimitOption>(*this, *formatGrid));
    m_runOptions.push_back(std::make_unique<ChromaOption>(*this, *formatGrid));
    m_runOptions.push_back(std::make_unique<PrintResolutionOption>(*this, *formatGrid));
    m_formatRows = new wxBoxSizer(wxVERTICAL);
    m_formatRows->Add(formatGrid, wxSizerFlags().Expand());
    // Boxes that say what they do: no caption, a row of their own each.
    for (const CheckBoxFlag* flag : {&kSrgbFlag, &kProgressiveFlag})
        m_runOptions.push_back(std::make_unique<CheckBoxOption>(
            *this, *m_formatRows, wxSizerFlags().Border(wxTOP, 4), *flag));

    m_moreOptions = std::make_unique<MoreOptionsFold>(*this);
    m_moreOptions->Contents()->Add(m_stripPrivateBox, wxSizerFlags().Border(wxBOTTOM, 4));
    auto keepDates = std::make_unique<CheckBoxOption>(*this, *m_moreOptions->Contents(),
                                                      wxSizerFlags(), kKeepDatesFlag);
    m_moreOptions->Watch({m_stripPrivateBox, keepDates->Box()});
    m_runOptions.push_back(std::move(keepDates));
}

void ToskavelFrame::EnableProportionsForMode()
{
    m_fitChoice->Enable(m_modeBox->IsEnabled() && m_modeBox->GetSelection() == 0);
}

void ToskavelFrame::OnModeChanged(wxCommandEvent& event)
{
    EnableProportionsForMode();
    event.Skip();
}

void ToskavelFrame::ApplySettings(const RememberedSettings& settings)
{
    m_sourceBox->ChangeValue(settings.source);
    m_destinationBox->ChangeValue(settings.destination);
    m_widthBox->ChangeValue(settings.width);
    m_heightBox->ChangeValue(settings.height);
    m_modeBox->SetSelection(settings.mode);
    m_subfoldersBox->SetValue(settings.subfolders);
    m_fitChoice->Choose(settings.fit);
    m_onlyShrinkBox->SetValue(settings.onlyShrink);
    for (size_t i = 0; i < m_saveAsFormats.size(); ++i)
        if (m_saveAsFormats[i] == settings.saveAs)
            m_saveAsChoice->SetSelection(static_cast<int>(i));
    m_stripPrivateBox->SetValue(settings.stripPrivate);
    m_outputPanel->SetNextToOriginals(settings.nextToOriginals);
    m_outputPanel->SetNamePattern(settings.namePattern);
    for (const auto& option : m_runOptions)
        option->Apply(settings);
    m_sizePresets->ApplySettings(settings);
    m_moreOptions->ShowSummary();
    m_pictureCount->Recount();
    EnableProportionsForMode();
    // A position on a screen that is no longer there would hide the window.
    if (settings.position && wxDisplay::GetFromPoint(*settings.position) != wxNOT_FOUND)
        Move(*settings.position);
}

RememberedSettings ToskavelFrame::CollectSettings() const
{
    RememberedSettings settings;
    settings.source = m_selection->TypedSource();
    settings.destination = m_destinationBox->GetValue();
    settings.width = m_widthBox->GetValue();
    settings.height = m_heightBox->GetValue();
    settings.mode = m_modeBox->GetSelection();
    settings.subfolders = m_subfoldersBox->GetValue();
    settings.fit = m_fitChoice->Chosen();
    settings.onlyShrink = m_onlyShrinkBox->GetValue();
    settings.saveAs = m_saveAsFormats[m_saveAsChoice->GetSelection()];
    settings.stripPrivate = m_stripPrivateBox->GetValue();
    settings.nextToOriginals = m_outputPanel->NextToOriginals();
    settings.namePattern = m_outputPanel->NamePattern();
    for (const auto& option : m_runOptions)
        option->Collect(settings);
    m_sizePresets->CollectSettings(settings);
    if (!IsIconized() && !IsMaximized())
        settings.position = GetPosition();
    return settings;
}

ToskavelFrame::~ToskavelFrame()
{
    m_run.reset();  // waits for the workers, which report to this window
    // A dialog made while its parent is hidden stays outside the parent's
    // window tree on some platforms (GTK); those the frame must free itself.
    for (wxDirDialog* dialog : {m_sourceDialog, m_destinationDialog}) {
        if (dialog->GetParent() != this)
            dialog->Destroy();
    }
}
