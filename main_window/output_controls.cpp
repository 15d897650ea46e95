#include <wx/button.h>
#include <wx/intl.h>
#include <wx/textctrl.h>

#include "main_window/output_name_panel.h"
#include "main_window/picture_count.h"
#include "main_window/preview_fold.h"
#include "main_window/source_selection.h"
#include "main_window/toskavel_frame.h"

// The selection lives in the Source box, the button that lists it beside the
// Source row's; the output's choices under the Destination row.
void ToskavelFrame::CreateOutputControls()
{
    m_listButton = new wxButton(this, ID_SELECTION_LIST, _("&List..."), wxDefaultPosition,
                                wxDefaultSize, 0, wxDefaultValidator, "SelectionList");
    m_listButton->SetToolTip(_("Every file and folder chosen: untick those to leave out"));
    m_selection = std::make_unique<SourceSelection>(*m_sourceBox, *m_listButton, [this] {
        m_pictureCount->Recount();
        m_preview->SettingsChanged();
    });
    m_outputPanel = new OutputNamePanel(this);
    m_outputPanel->OnNextToOriginalsChanged([this](bool) { EnableDestinationForMode(); });
}

void ToskavelFrame::EnableDestinationForMode()
{
    const bool used = m_outputPanel->IsEnabled() && !m_outputPanel->NextToOriginals();
    m_destinationBox->Enable(used);
    m_destinationButton->Enable(used);
}
