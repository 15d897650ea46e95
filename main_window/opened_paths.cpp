/*
 * Turns a list of given paths into the source of the next run. A folder on its own goes into the
 * Source box; anything else becomes a selection, with the copies set to go next to the originals.
 * Unusable paths are reported first, and the rest are still used.
 */
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include "batch/run/given_paths.h"
#include "main_window/output_name_panel.h"
#include "main_window/picture_count.h"
#include "main_window/source_selection.h"
#include "main_window/toskavel_frame.h"

void ToskavelFrame::OpenPaths(const wxArrayString& paths)
{
    if (IsRunning()) {
        // Only the latest list waits: a second one during the same run replaces the first.
        m_waitingPaths = paths;
        return;
    }
    const GivenPaths given = SortOutPaths(std::vector<wxString>(paths.begin(), paths.end()));
    const std::vector<wxString> unusable = DescribeUnusablePaths(given);
    if (!unusable.empty())
        wxMessageBox(wxJoin(wxArrayString(unusable.size(), unusable.data()), '\n', '\0'),
                     _("Error"), wxOK | wxCENTRE);

    const std::vector<wxString> usable = given.Usable();
    if (usable.empty())
        return;
    // A single file leaves given.folders empty and so goes on to the selection below.
    if (usable.size() == 1 && !given.folders.empty()) {
        m_selection->Forget();
        FillFolderBox(*m_sourceBox, usable.front());
        m_pictureCount->Recount();
        return;
    }
    m_selection->Show(usable);
    m_outputPanel->SetNextToOriginals(true);
    m_pictureCount->Recount();
}

void ToskavelFrame::ForgetSelectionIn(const wxTextCtrl& box)
{
    if (&box == m_sourceBox)
        m_selection->Forget();
}
