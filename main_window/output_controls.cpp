#include <wx/button.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>

#include "main_window/output_name_panel.h"
#include "main_window/source_selection.h"
#include "main_window/toskavel_frame.h"

// The selection lives in the Source box; the output's choices go to the
// right of the Destination row, past its "..." button.
void ToskavelFrame::CreateOutputControls()
{
    m_selection = std::make_unique<SourceSelection>(*m_sourceBox);
    const wxRect destinationButton = m_destinationButton->GetRect();
    m_outputPanel = new OutputNamePanel(this, wxPoint(destinationButton.GetRight() + 16, 56),
                                        m_destinationBox->GetPosition().y);
    m_outputPanel->OnNextToOriginalsChanged([this](bool) { EnableDestinationForMode(); });
}

void ToskavelFrame::EnableDestinationForMode()
{
    const bool used = m_outputPanel->IsEnabled() && !m_outputPanel->NextToOriginals();
    m_destinationBox->Enable(used);
    m_destinationButton->Enable(used);
}
