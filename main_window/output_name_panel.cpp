/*
 * Lays out a check box and a name pattern on one panel and keeps the pattern in step with the
 * mode. A click and SetNextToOriginals take the same path: the box changes, SwapDefaultPattern
 * runs, then the callback is told, so the callback already finds the new pattern.
 */
#include "main_window/output_name_panel.h"

#include <algorithm>

#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "batch/run/name_pattern.h"
#include "main_window/tab_insertion.h"
#include "main_window/translated_layout.h"

const long OutputNamePanel::ID_NEXT_TO_ORIGINALS = wxNewId();
const long OutputNamePanel::ID_FILE_NAME_CAPTION = wxNewId();
const long OutputNamePanel::ID_FILE_NAME = wxNewId();

OutputNamePanel::OutputNamePanel(wxWindow* parent, const wxPoint& position, int destinationRowTop)
    : wxPanel(parent, wxID_ANY, position, wxDefaultSize, wxTAB_TRAVERSAL, "OutputNamePanel")
{
    SetBackgroundColour(parent->GetBackgroundColour());
    // Laid out from the controls' own sizes, so that larger fonts push the
    // box along instead of covering the caption.
    const int top = destinationRowTop - position.y;
    // Positions are relative to the panel. With the row at 100 and the panel at 96, top is 4, so
    // this box sits at 6 and the name box at 44.
    m_nextToOriginals = new wxCheckBox(this, ID_NEXT_TO_ORIGINALS, _("Next to the originals"),
                                       wxPoint(0, top + 2), wxDefaultSize, 0, wxDefaultValidator,
                                       "NextToOriginals");
    const int nameTop = top + 40;
    m_fileNameCaption = new wxStaticText(this, ID_FILE_NAME_CAPTION, _("File name:"),
                                         wxPoint(0, nameTop + 4), wxDefaultSize, 0,
                                         "FileNameCaption");
    // Measured from the translated caption, so a longer word moves the box to the right.
    const int boxLeft = m_fileNameCaption->GetBestSize().x + 8;
    m_fileName = new wxTextCtrl(this, ID_FILE_NAME, kPlainNamePattern, wxPoint(boxLeft, nameTop),
                                wxDefaultSize, wxTE_PROCESS_TAB, wxDefaultValidator, "FileName");
    InsertTabOnTabKey(*m_fileName);
    // Wide enough for the default pattern beside the originals.
    const int boxWidth = std::max(m_fileName->GetTextExtent(kBesideOriginalsNamePattern).x + 24,
                                  m_fileName->GetBestSize().x);
    m_fileName->SetSize(boxWidth, std::max(m_fileName->GetSize().y, TextBoxHeight(*m_fileName)));
    // Below it is the options' row: the fields are told in a tooltip.
    const wxString fields = _("Fields: {name} {width} {height} {preset}");
    m_fileNameCaption->SetToolTip(fields);
    m_fileName->SetToolTip(fields);
    // Shrinks the panel around its children; CreateOutputControls measures it right after
    // construction.
    Fit();

    m_nextToOriginals->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
        SwapDefaultPattern();
        // The callback is set after construction and may be empty; calling an empty std::function
        // throws.
        if (m_changed)
            m_changed(NextToOriginals());
        event.Skip();
    });
}

bool OutputNamePanel::NextToOriginals() const
{
    return m_nextToOriginals->GetValue();
}

void OutputNamePanel::SetNextToOriginals(bool next)
{
    // Setting the present state neither swaps the pattern nor calls back.
    if (next == NextToOriginals())
        return;
    // SetValue sends no click event, so the swap and the callback are done here by hand.
    m_nextToOriginals->SetValue(next);
    SwapDefaultPattern();
    if (m_changed)
        m_changed(next);
}

wxString OutputNamePanel::NamePattern() const
{
    return m_fileName->GetValue();
}

void OutputNamePanel::SetNamePattern(const wxString& pattern)
{
    m_fileName->ChangeValue(pattern);
}

// Only a pattern left at the other mode's default: one the user typed stays.
void OutputNamePanel::SwapDefaultPattern()
{
    // Must run after the check box has changed: `!next` then stands for the mode just left. On
    // ticking, text equal to DefaultNamePattern(false) becomes DefaultNamePattern(true).
    const bool next = NextToOriginals();
    if (m_fileName->GetValue() == DefaultNamePattern(!next))
        m_fileName->ChangeValue(DefaultNamePattern(next));
}
