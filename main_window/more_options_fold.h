#pragma once

#include <vector>

#include <wx/event.h>

class wxButton;
class wxCheckBox;
class wxSizer;
class wxStaticText;
class wxWindow;

// "More options": the options seldom changed, folded away under a button
// that opens them. Beside it a line names those ticked, folded or not, so
// that nothing left on from an earlier task goes unseen.
class MoreOptionsFold : public wxEvtHandler {
public:
    explicit MoreOptionsFold(wxWindow& frame);

    // Where the options go; for the window's layout, the button with its
    // line, and the place of the options, shown while the fold is open
    // (the whole width of the window, under the button's row).
    wxSizer* Contents() const { return m_contents; }
    wxSizer* Line() const { return m_line; }
    wxSizer* Unfolded() const { return m_unfolded; }

    // The boxes the line names when ticked (their labels).
    void Watch(const std::vector<wxCheckBox*>& boxes);
    // Says again what is ticked (after settings were applied).
    void ShowSummary();

    bool IsOpen() const { return m_open; }
    void Open(bool open);

    static const char kButtonName[];
    static const char kSummaryName[];

private:
    void OnCheckBox(wxCommandEvent& event);

    wxWindow& m_frame;
    bool m_open = false;
    std::vector<wxCheckBox*> m_watched;
    // Not owning: children of the frame; sizers of its layout.
    wxButton* m_button = nullptr;
    wxStaticText* m_summary = nullptr;
    wxSizer* m_contents = nullptr;
    wxSizer* m_line = nullptr;
    wxSizer* m_unfolded = nullptr;
};

// "Remove location and private details, Keep file dates": the labels of the
// ticked boxes, in order; empty when none is.
wxString DescribeTickedBoxes(const std::vector<wxCheckBox*>& boxes);
