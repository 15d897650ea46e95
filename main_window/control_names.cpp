/*
 * Names the main window's controls for screen readers and ties captions to the controls they
 * describe. One table pairs captions with controls, and another gives names to controls whose
 * labels are signs. It needs the controls to exist and the tab order to be set, since TieCaptionTo
 * works from that order on Windows.
 */
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "main_window/accessible_names.h"
#include "main_window/chroma_option.h"
#include "main_window/control_makers.h"
#include "main_window/fit_choice.h"
#include "main_window/resampling_option.h"
#include "main_window/toskavel_frame.h"

namespace {

struct CaptionedControl {
    wxStaticText* caption;
    wxWindow* control;
};

struct NamedControl {
    wxWindow* control;
    wxString name;
};

}  // namespace

void ToskavelFrame::NameTheControls()
{
    const auto caption = [this](const char* name) {
        // Gives null when no window has the name or it is not a static text; the loop below
        // catches both.
        return dynamic_cast<wxStaticText*>(FindWindow(name));
    };
    // The heading of the several sizes is the only name their list has.
    auto* severalHeading = dynamic_cast<wxStaticText*>(
        wxWindow::FindWindowByLabel(_("Se&veral sizes in one run"), this));
    // The several sizes heading is looked up by its translated label, mnemonic included, so that
    // text must match the one it was made with.
    const CaptionedControl captioned[] = {
        {m_sourceCaption, m_sourceBox},
        {m_destinationCaption, m_destinationBox},
        {caption("FileNameCaption"), FindWindow("FileName")},
        {m_heightCaption, m_heightBox},
        {m_widthCaption, m_widthBox},
        {caption(ResamplingOption::kCaptionName), FindWindow(ResamplingOption::kChoiceName)},
        {caption("size_caption"), FindWindow("size_choice")},
        {m_fitChoice->Caption(), m_fitChoice->Choice()},
        {severalHeading, FindWindow("several_sizes")},
        {m_saveAsCaption, m_saveAsChoice},
        {caption(ChromaOption::kCaptionName), FindWindow(ChromaOption::kChoiceName)},
    };
    ShowMnemonicOfRadioBox(*m_modeBox);
    for (const CaptionedControl& row : captioned) {
        // Reports a missing window in debug builds and skips its row, so the other controls still
        // get their names.
        wxCHECK2(row.caption && row.control, continue);
        TieCaptionTo(*row.caption, *row.control);
        SetAccessibleName(*row.control, CaptionAsName(row.caption->GetLabel()));
    }
    // Buttons whose labels are signs, not words, say what they do.
    const NamedControl named[] = {
        {m_sourceButton, _("Choose the source folder")},
        {m_destinationButton, _("Choose the destination folder")},
        {FindWindow("FileNameFields"), _("Insert a field at the cursor")},
    };
    for (const NamedControl& row : named) {
        wxCHECK2(row.control, continue);
        SetAccessibleName(*row.control, row.name);
    }
}
