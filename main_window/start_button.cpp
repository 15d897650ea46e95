#include "main_window/start_button.h"

#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/radiobox.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include "batch/request_check.h"
#include "batch/whole_number.h"
#include "main_window/toskavel_frame.h"

void StatusBarProgress::OnFileStarted(const wxString& fileName, size_t, size_t)
{
    m_statusBar.SetStatusText(fileName);
    // The run holds the event loop, so paint now or the name is never seen.
    m_statusBar.Update();
}

void StatusBarProgress::OnProblem(const wxString& message)
{
    wxLogError("%s", message);
}

void ToskavelFrame::OnButton3Click(wxCommandEvent&)
{
    for (const wxTextCtrl* box : {m_sourceBox, m_destinationBox, m_widthBox, m_heightBox}) {
        if (box->IsEmpty()) {
            wxMessageBox(_("Pleas check all fields if they are filled in"), _("Error"),
                         wxOK | wxCENTRE);
            return;
        }
    }

    BatchRequest request;
    request.source = m_sourceBox->GetValue();
    request.destination = m_destinationBox->GetValue();
    request.width = ParseWholeNumber(m_widthBox->GetValue());
    request.height = ParseWholeNumber(m_heightBox->GetValue());
    request.mode = m_modeBox->GetSelection() == 1 ? SizeMode::Percentage : SizeMode::Pixel;

    const wxString problem = FindRequestProblem(request);
    if (!problem.empty()) {
        wxMessageBox(problem, _("Error"), wxOK | wxCENTRE);
        return;
    }

    StatusBarProgress progress(*m_statusBar);
    RunBatch(request, progress);
    m_statusBar->SetStatusText("Finish");
}
