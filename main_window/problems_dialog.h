#pragma once

#include <vector>

#include <wx/dialog.h>

// The end of a run that had problems: a headline with their counts and,
// under it, every file skipped or written with a loss and why, one a line,
// the skipped ones first. Its icon is a warning when every file was
// written, an error when some were not.
class ProblemsDialog : public wxDialog {
public:
    ProblemsDialog(wxWindow* parent, const std::vector<wxString>& skipped,
                   const std::vector<wxString>& warnings);

    const wxString& Headline() const { return m_headline; }
    const std::vector<wxString>& Lines() const { return m_lines; }
    bool AllWritten() const { return m_allWritten; }

private:
    wxString m_headline;
    std::vector<wxString> m_lines;
    bool m_allWritten = false;
};
