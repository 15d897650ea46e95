#include <algorithm>

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/intl.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>

#include "main_window/output_name_panel.h"
#include "main_window/source_selection.h"
#include "main_window/toskavel_frame.h"

// The selection lives in the Source box; the output's choices go to the
// right of the Destination row, past its "..." button wherever longer texts
// have put it, above the options' row; the button that lists a selection
// beside the Source row's. The bar along the bottom grows with the window.
wxSize ToskavelFrame::CreateOutputControls(const wxSize& inner)
{
    const wxRect sourceButton = m_sourceButton->GetRect();
    auto* listButton = new wxButton(this, ID_SELECTION_LIST, _("List..."),
                                    wxPoint(sourceButton.GetRight() + 16, sourceButton.y),
                                    wxDefaultSize, 0, wxDefaultValidator, "SelectionList");
    listButton->SetToolTip(_("Every file and folder chosen"));
    m_selection = std::make_unique<SourceSelection>(*m_sourceBox, *listButton);
    const wxRect destinationButton = m_destinationButton->GetRect();
    const int destinationTop = m_destinationBox->GetPosition().y;
    m_outputPanel = new OutputNamePanel(
        this, wxPoint(destinationButton.GetRight() + 16, destinationTop - 4), destinationTop);
    m_outputPanel->OnNextToOriginalsChanged([this](bool) { EnableDestinationForMode(); });
    // Clear of whatever longer texts have widened beside it (the start button).
    wxRect panel = m_outputPanel->GetRect();
    for (const wxWindow* child : GetChildren()) {
        const wxRect rect = child->GetRect();
        if (child != m_outputPanel && child != listButton && child != m_statusBar &&
            !child->IsTopLevel() &&
            rect.y <= panel.GetBottom() && rect.GetBottom() >= panel.y)
            panel.x = std::max(panel.x, rect.GetRight() + 17);
    }
    m_outputPanel->Move(panel.GetPosition());

    const int right = std::max(m_outputPanel->GetRect().GetRight(), listButton->GetRect().GetRight());
    const wxSize grown(std::max(inner.x, right + 9), inner.y);
    const wxRect bar = m_progress->GetRect();
    m_progress->SetSize(bar.x, bar.y, bar.width + grown.x - inner.x, bar.height);
    return grown;
}

void ToskavelFrame::EnableDestinationForMode()
{
    const bool used = m_outputPanel->IsEnabled() && !m_outputPanel->NextToOriginals();
    m_destinationBox->Enable(used);
    m_destinationButton->Enable(used);
}
