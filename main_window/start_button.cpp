#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/filename.h>
#include <wx/gauge.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include "batch/formats/save_as.h"
#include "batch/run/request_check.h"
#include "batch/run/request_from_texts.h"
#include "batch/run/result_text.h"
#include "main_window/output_name_panel.h"
#include "main_window/problems_dialog.h"
#include "main_window/run_summary.h"
#include "main_window/source_selection.h"
#include "main_window/size_presets.h"
#include "main_window/toskavel_frame.h"

// Starts a run, or stops the one going on.
void ToskavelFrame::OnButton3Click(wxCommandEvent&)
{
    if (m_run) {
        m_run->Stop();
        m_startButton->Disable();  // until the workers have let go
        return;
    }

    // Several sizes ticked stand in for the size boxes; copies next to the
    // originals need no destination.
    const bool severalSizes = !m_sizePresets->SeveralSizes().empty();
    const bool nextToOriginals = m_outputPanel->NextToOriginals();
    if (!CheckBoxesFilled(severalSizes, nextToOriginals) ||
        (!severalSizes && !CheckSizeNumbers()))
        return;

    const BatchRequest request = RequestAsShown();

    // Everything but the destination first, so that a folder is not made
    // for a run that cannot start.
    BatchRequest withoutDestination = request;
    withoutDestination.nextToOriginals = true;
    const wxString problem = FindRequestProblem(withoutDestination);
    if (!problem.empty()) {
        wxMessageBox(problem, _("Error"), wxOK | wxCENTRE);
        return;
    }
    if (!CheckSourceHoldsPictures(request) ||
        (!nextToOriginals && !OfferToMakeDestination(request.destination)))
        return;
    const wxString destinationProblem = FindRequestProblem(request);
    if (!destinationProblem.empty()) {
        wxMessageBox(destinationProblem, _("Error"), wxOK | wxCENTRE);
        return;
    }
    if (!AskBeforeReplacingOriginals(request))
        return;
    StartRun(request);
}

BatchRequest ToskavelFrame::RequestAsShown() const
{
    BatchRequest request = RequestFromTexts(
        m_sourceBox->GetValue(), m_destinationBox->GetValue(), m_widthBox->GetValue(),
        m_heightBox->GetValue(),
        m_modeBox->GetSelection() == 1 ? SizeMode::Percentage : SizeMode::Pixel);
    SetOptionsOf(request);
    request.selection = m_selection->Entries();
    request.nextToOriginals = m_outputPanel->NextToOriginals();
    request.namePattern = m_outputPanel->NamePattern();
    return request;
}

void ToskavelFrame::SetOptionsOf(BatchRequest& request) const
{
    request.subfolders = m_subfoldersBox->GetValue();
    // Left ticked but greyed out in percentage mode, where it means nothing.
    request.fit = request.mode == SizeMode::Pixel ? m_fitChoice->Chosen() : Fit::Stretch;
    request.onlyShrink = m_onlyShrinkBox->GetValue();
    request.saveAs = m_saveAsFormats[m_saveAsChoice->GetSelection()];
    request.stripPrivate = m_stripPrivateBox->GetValue();
    for (const auto& option : m_runOptions)
        option->SetOptionsOf(request);
    request.presets = m_sizePresets->SeveralSizes();
    request.presetName = m_sizePresets->ChosenName();
}

void ToskavelFrame::StartRun(const BatchRequest& request)
{
    // Where the copies go, for the summary and its button; next to the
    // originals they are in many folders.
    m_outputFolder = request.nextToOriginals ? wxString() : request.destination;
    if (m_outputFolder.size() > 1 && wxFileName::IsPathSeparator(m_outputFolder.Last()))
        m_outputFolder.RemoveLast();
    m_summaryText->SetLabel(wxEmptyString);
    m_openFolderButton->Disable();
    m_runningFile.clear();
    m_runClock.Start();
    EnableInputs(false);
    m_startButton->SetLabel(_("S&top"));
    m_progress->SetValue(0);
    m_copiesDone = 0;
    RunListener& listener = *this;
    m_run = std::make_unique<BackgroundRun>(*this, listener, request, DefaultWorkerCount(),
                                            m_fileStartWait);
}

void ToskavelFrame::EnableInputs(bool enable)
{
    for (wxWindow* input : std::initializer_list<wxWindow*>{
             m_sourceBox, m_destinationBox, m_widthBox, m_heightBox, m_modeBox, m_sourceButton,
             m_destinationButton, m_subfoldersBox, m_onlyShrinkBox, m_stripPrivateBox,
             m_saveAsCaption, m_saveAsChoice, m_outputPanel})
        input->Enable(enable);
    for (const auto& option : m_runOptions)
        option->Enable(enable);
    m_sizePresets->EnableInputs(enable);
    EnableProportionsForMode();
    EnableDestinationForMode();
}

void ToskavelFrame::OnRunFileStarted(const wxString& fileName, size_t count)
{
    if (m_progress->GetRange() != static_cast<int>(count))
        m_progress->SetRange(static_cast<int>(count));
    m_runningFile = fileName;
    ShowProgress();
}

// Counted here, on the GUI thread, as the reports arrive: workers finishing
// at once may post them in any order.
void ToskavelFrame::OnRunFileFinished(size_t copies)
{
    m_copiesDone += copies;
    m_progress->SetValue(std::min(static_cast<int>(m_copiesDone), m_progress->GetRange()));
    ShowProgress();
}

// "62 of 200 · beach.jpg", and the time left once a few seconds tell it.
void ToskavelFrame::ShowProgress()
{
    const size_t count = static_cast<size_t>(m_progress->GetRange());
    const long elapsed = m_runClock.Time();
    long secondsLeft = -1;
    if (m_copiesDone > 0 && elapsed >= 3000 && m_copiesDone < count)
        secondsLeft = static_cast<long>(static_cast<double>(elapsed) / m_copiesDone *
                                        (count - m_copiesDone) / 1000);
    m_statusBar->SetStatusText(
        DescribeProgress(std::min(m_copiesDone + 1, count), count, m_runningFile, secondsLeft));
}

void ToskavelFrame::OnRunFinished(const BatchResult& result, const RunMessages& messages)
{
    m_run.reset();
    if (!result.stopped)
        m_progress->SetValue(m_progress->GetRange());
    // On GTK the bar's last fill, drawn in the same pass as the start button's
    // new label and the inputs' return, can be lost: the screen keeps an
    // earlier one until the window is uncovered. Drawn again once that pass is
    // over, it shows.
    CallAfter([this] { m_progress->Refresh(); });
    const wxString summary = DescribeRunTotals(
        messages.totals, m_outputFolder.empty() ? _("their originals' folders") : m_outputFolder);
    if (result.stopped)
        m_statusBar->SetStatusText(wxString::Format(
            wxPLURAL("Stopped: %zu file written", "Stopped: %zu files written", result.written),
            result.written));
    else
        m_statusBar->SetStatusText(wxString("Finish") + L" \u00b7 " + summary);
    m_summaryText->SetLabel(summary);
    m_summaryText->SetToolTip(summary);
    m_openFolderButton->Enable(messages.totals.copies > 0 && !m_outputFolder.empty());
    m_startButton->SetLabel(_("S&tart this shit!!!"));
    m_startButton->Enable();
    EnableInputs(true);
    // Every file skipped or written with a loss, in one window.
    std::vector<wxString> skipped = messages.skipped;
    if (!result.unreadableFolder.empty())
        skipped.insert(skipped.begin(), DescribeUnreadableSource(result.unreadableFolder));
    if (!skipped.empty() || !messages.warnings.empty()) {
        ProblemsDialog problems(this, skipped, messages.warnings);
        problems.ShowModal();
    }
    // Paths handed over during the run, now that it is over.
    if (!m_waitingPaths.empty()) {
        const wxArrayString waiting = m_waitingPaths;
        m_waitingPaths.clear();
        OpenPaths(waiting);
    }
}

void ToskavelFrame::OnOpenFolder(wxCommandEvent&)
{
    if (!m_openFolder(m_outputFolder))
        wxMessageBox(wxString::Format(_("No program could be started to show \"%s\"."),
                                      m_outputFolder),
                     _("Error"), wxOK | wxCENTRE);
}

// Closing during a run stops it and waits for the workers, so that nothing
// is left half written.
void ToskavelFrame::OnClose(wxCloseEvent& event)
{
    m_run.reset();
    const RememberedSettings settings = CollectSettings();
    wxConfigBase* config = wxConfigBase::Get(false);
    if (config && !(m_damagedSettingsAsShown && SameChoices(settings, *m_damagedSettingsAsShown)))
        SaveSettings(*config, settings);
    event.Skip();
}
