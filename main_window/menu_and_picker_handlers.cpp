/*
 * Answers the menu and the folder buttons, and puts a picked or dropped folder into its box. Both
 * ways take the same steps: forget the selection if the box is the Source box, fill the box, then
 * recount the pictures. The selection goes first because it lives in that same box.
 */
#include <wx/dirdlg.h>
#include <wx/filefn.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include "main_window/picture_count.h"
#include "main_window/toskavel_frame.h"

bool ToskavelFrame::AskModally(wxDirDialog& dialog, wxString& chosen)
{
    if (dialog.ShowModal() != wxID_OK)
        return false;
    chosen = dialog.GetPath();
    return true;
}

void ToskavelFrame::PickFolderInto(wxDirDialog& dialog, wxTextCtrl& box)
{
    wxString folder;
    // Cancelling leaves the box, the selection and the count as they were.
    if (m_askFolder(dialog, folder)) {
        ForgetSelectionIn(box);
        FillFolderBox(box, folder);
        m_pictureCount->Recount();
    }
}

// The batch takes the box as a folder, so it always ends in a separator.
void ToskavelFrame::FillFolderBox(wxTextCtrl& box, const wxString& folder)
{
    box.ChangeValue(folder);
    const wxString separator(wxFILE_SEP_PATH);
    // Turns "/photos" into "/photos/" but leaves a root such as "/" alone.
    if (!folder.EndsWith(separator))
        box.AppendText(separator);
}

bool ToskavelFrame::DropFolderInto(wxTextCtrl& box, const wxString& folder)
{
    // A drop during a run changes nothing and is reported as not taken.
    if (IsRunning())
        return false;
    ForgetSelectionIn(box);
    FillFolderBox(box, folder);
    m_pictureCount->Recount();
    return true;
}

void ToskavelFrame::OnButton1Click(wxCommandEvent&)
{
    PickFolderInto(*m_sourceDialog, *m_sourceBox);
}

void ToskavelFrame::OnButton2Click(wxCommandEvent&)
{
    PickFolderInto(*m_destinationDialog, *m_destinationBox);
}

void ToskavelFrame::OnQuit(wxCommandEvent&)
{
    // Close() without force lets a close handler refuse.
    Close();
}

void ToskavelFrame::OnAbout(wxCommandEvent&)
{
    wxMessageBox(_("1.) Choose Source Folder\n2.) Choose Destination Folder\n3.) Edit Heigth and "
                   "Width\n4.) Start this shit!!!\n\n\n    Coded by Mardeno"),
                 _("Help you getting this "), wxOK | wxCENTRE);
}
