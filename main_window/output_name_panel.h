#pragma once

#include <functional>

#include <wx/panel.h>

class wxCheckBox;
class wxStaticText;
class wxTextCtrl;

// Where the copies go and what they are called, under the Destination row:
// "Next to the originals" (each copy in its own source's
// folder, the Destination row then unused) and the "File name:" pattern.
// Ticking or unticking the choice swaps the default pattern for the other
// mode's, so that a copy beside its original never takes its name unless
// the user types "{name}".
class OutputNamePanel : public wxPanel {
public:
    static const long ID_NEXT_TO_ORIGINALS;
    static const long ID_FILE_NAME_CAPTION;
    static const long ID_FILE_NAME;

    explicit OutputNamePanel(wxWindow* parent);

    bool NextToOriginals() const;
    void SetNextToOriginals(bool next);
    wxString NamePattern() const;
    void SetNamePattern(const wxString& pattern);

    // Called with the new state when the choice changes, by the user or by
    // SetNextToOriginals.
    void OnNextToOriginalsChanged(std::function<void(bool next)> changed)
    {
        m_changed = std::move(changed);
    }

private:
    void SwapDefaultPattern();

    wxCheckBox* m_nextToOriginals = nullptr;
    wxStaticText* m_fileNameCaption = nullptr;
    wxTextCtrl* m_fileName = nullptr;
    std::function<void(bool)> m_changed;
};
