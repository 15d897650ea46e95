#include "main_window/accessible_names.h"

#include <wx/access.h>
#include <wx/stattext.h>
#include <wx/window.h>

namespace {

// The name the system would give the control, replaced; everything else
// stays the system's own.
class NamedAccessible : public wxAccessible {
public:
    NamedAccessible(wxWindow& control, const wxString& name)
        : wxAccessible(&control), m_name(name)
    {
    }

    wxAccStatus GetName(int childId, wxString* name) override
    {
        if (childId != wxACC_SELF)
            return wxACC_NOT_IMPLEMENTED;
        *name = m_name;
        return wxACC_OK;
    }

private:
    wxString m_name;
};

}  // namespace

void SetAccessibleName(wxWindow& control, const wxString& name)
{
    control.SetAccessible(new NamedAccessible(control, name));
}

// Windows gives a caption's mnemonic, and a box's name for screen readers,
// to the control that follows the caption in the tab order.
void TieCaptionTo(wxStaticText& caption, wxWindow& control)
{
    caption.MoveBeforeInTabOrder(&control);
}

// A group box's mnemonic already takes the focus to its chosen item.
void ShowMnemonicOfRadioBox(wxRadioBox&) {}
