#pragma once

#include <functional>
#include <memory>

#include <wx/panel.h>

class wxButton;
class wxCheckBox;
class wxMenu;
class wxStaticText;
class wxTextCtrl;

// Where the copies go and what they are called, under the Destination row:
// "Next to the originals" (each copy in its own source's
// folder, the Destination row then unused) and the "File name:" pattern.
// Ticking or unticking the choice swaps the default pattern for the other
// mode's, so that a copy beside its original never takes its name unless
// the user types "{name}". A small button beside the pattern offers its
// fields, each inserted at the cursor.
class OutputNamePanel : public wxPanel {
public:
    static const long ID_NEXT_TO_ORIGINALS;
    static const long ID_FILE_NAME_CAPTION;
    static const long ID_FILE_NAME;
    static const long ID_FIELDS;

    explicit OutputNamePanel(wxWindow* parent);

    bool NextToOriginals() const;
    void SetNextToOriginals(bool next);
    wxString NamePattern() const;
    void SetNamePattern(const wxString& pattern);

    // The menu the fields button opens: one item for each field, which
    // inserts it into the pattern at the cursor.
    std::unique_ptr<wxMenu> FieldsMenu();

    // Called with the new state when the choice changes, by the user or by
    // SetNextToOriginals.
    void OnNextToOriginalsChanged(std::function<void(bool next)> changed)
    {
        m_changed = std::move(changed);
    }

private:
    void SwapDefaultPattern();
    void InsertField(const wxString& field);

    wxCheckBox* m_nextToOriginals = nullptr;
    wxStaticText* m_fileNameCaption = nullptr;
    wxTextCtrl* m_fileName = nullptr;
    wxButton* m_fields = nullptr;
    std::function<void(bool)> m_changed;
};
