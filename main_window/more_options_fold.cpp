/*
 * Folds options away under a button and names the ticked ones beside it. The constructor builds
 * everything folded; the options are then added to Contents(), and Watch() comes after that, since
 * it applies the fold's state to them and fills the summary. From then on the button goes through
 * Open(), and a tick in a watched box through OnCheckBox().
 */
#include "main_window/more_options_fold.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "main_window/control_makers.h"
#include "main_window/fold_arrow.h"
#include "main_window/window_groups.h"

const char MoreOptionsFold::kButtonName[] = "more_options";
const char MoreOptionsFold::kSummaryName[] = "more_options_summary";

wxString DescribeTickedBoxes(const std::vector<wxCheckBox*>& boxes)
{
    wxString text;
    // The comma goes before each label but the first: with A and C ticked out of A, B and C, the
    // text is "A, C".
    for (const wxCheckBox* box : boxes)
        if (box->GetValue())
            text += (text.empty() ? "" : ", ") + TextOfLabel(box->GetLabel());
    return text;
}

MoreOptionsFold::MoreOptionsFold(wxWindow& frame) : m_frame(frame)
{
    m_button = new wxButton(&frame, wxID_ANY, _("More &options"), wxDefaultPosition,
                            wxDefaultSize, wxBU_EXACTFIT | wxBORDER_NONE, wxDefaultValidator,
                            kButtonName);
    ShowFoldArrow(*m_button, false);
    m_summary = new wxStaticText(&frame, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                 wxDefaultSize, wxST_ELLIPSIZE_END, kSummaryName);
    // A long line is cut short rather than widening the window.
    m_summary->SetMinSize(wxSize(frame.FromDIP(60), -1));
    m_contents = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_button, wxSizerFlags().CenterVertical());
    row->Add(m_summary, wxSizerFlags(1).CenterVertical().Border(wxLEFT, 8));
    m_whole = new wxBoxSizer(wxVERTICAL);
    m_whole->Add(row, wxSizerFlags().Expand());
    m_whole->Add(m_contents, wxSizerFlags().Expand().Border(wxLEFT, 20));
    m_whole->Show(m_contents, false);
    // The lambda keeps a bare this, so the fold must live as long as the button can be clicked.
    m_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Open(!m_open); });
}

void MoreOptionsFold::Watch(const std::vector<wxCheckBox*>& boxes)
{
    m_watched = boxes;
    for (wxCheckBox* box : boxes)
        box->Bind(wxEVT_CHECKBOX, &MoreOptionsFold::OnCheckBox, this);
    // The constructor hid the contents while they were empty; options added since would stand
    // visible in a closed fold without this.
    m_whole->Show(m_contents, m_open);
    ShowSummary();
}

void MoreOptionsFold::OnCheckBox(wxCommandEvent& event)
{
    ShowSummary();
    event.Skip();
}

void MoreOptionsFold::ShowSummary()
{
    const wxString text = DescribeTickedBoxes(m_watched);
    m_summary->SetLabel(text);
    // The line may be cut short, so the tip holds the whole list.
    m_summary->SetToolTip(text);
}

void MoreOptionsFold::Open(bool open)
{
    m_open = open;
    ShowFoldArrow(*m_button, open);
    m_whole->Show(m_contents, open);
    // Comes after Show(), because a sizer leaves hidden items out of its least size.
    GrowToFit(m_frame);
}
