/*
 * Builds the window that lists a run's problems. The constructor joins the two lists into one, has
 * DescribeProblems() word the headline from their sizes, and lays out icon, headline, list and OK
 * button. The getters in the header return what was stored then, so they agree with what is on the
 * screen.
 */
#include "main_window/problems_dialog.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/intl.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "main_window/run_summary.h"

ProblemsDialog::ProblemsDialog(wxWindow* parent, const std::vector<wxString>& skipped,
                               const std::vector<wxString>& warnings)
    : wxDialog(parent, wxID_ANY, _("Problems"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "problems_dialog"),
      m_headline(DescribeProblems(skipped.size(), warnings.size())),
      m_allWritten(skipped.empty())
{
    // Two skipped files and one warning make three lines, the warning last; nothing in m_lines
    // marks where the one group ends and the other begins.
    m_lines = skipped;
    m_lines.insert(m_lines.end(), warnings.begin(), warnings.end());

    auto* icon = new wxStaticBitmap(
        this, wxID_ANY,
        wxArtProvider::GetBitmap(m_allWritten ? wxART_WARNING : wxART_ERROR, wxART_MESSAGE_BOX));
    auto* headline = new wxStaticText(this, wxID_ANY, m_headline, wxDefaultPosition,
                                      wxDefaultSize, 0, "problems_headline");
    headline->SetFont(headline->GetFont().Bold());
    wxArrayString lines;
    for (const wxString& line : m_lines)
        lines.Add(line);
    // Every one, however many: the list scrolls.
    auto* list = new wxListBox(this, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(560, 200)),
                               lines, wxLB_SINGLE | wxLB_HSCROLL, wxDefaultValidator,
                               "problems_list");

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(icon, wxSizerFlags().Top().Border(wxRIGHT, 10));
    top->Add(headline, wxSizerFlags(1).CenterVertical());
    auto* whole = new wxBoxSizer(wxVERTICAL);
    whole->Add(top, wxSizerFlags().Expand().Border(wxALL, 10));
    // Proportion 1 gives the list the extra height when the window is enlarged; the rows above and
    // below keep theirs.
    whole->Add(list, wxSizerFlags(1).Expand().Border(wxLEFT | wxRIGHT, 10));
    whole->Add(CreateStdDialogButtonSizer(wxOK), wxSizerFlags().Expand().Border(wxALL, 10));
    SetSizerAndFit(whole);
    list->SetFocus();
}
