#include <wx/checkbox.h>

#include "main_window/preview_fold.h"
#include "main_window/source_selection.h"
#include "main_window/toskavel_frame.h"

// The preview's place in the frame: it is made from the request the window
// stands for, and made again whenever a box, a choice or a tick changes
// (their events all reach the frame).
void ToskavelFrame::HookPreview()
{
    m_preview = std::make_unique<PreviewFold>(
        *this, [this] { return RequestAsShown(); }, [this] { return m_selection->Highlighted(); });
    const auto changed = [this](wxCommandEvent& event) {
        m_preview->SettingsChanged();
        event.Skip();
    };
    for (const wxEventType type :
         {wxEVT_TEXT, wxEVT_CHOICE, wxEVT_CHECKBOX, wxEVT_RADIOBOX, wxEVT_CHECKLISTBOX})
        Bind(wxEventTypeTag<wxCommandEvent>(type), changed);
}
