/*
 * Holds the questions a run must pass before it starts; each function returns true to go on, and
 * false once the user has been told or has declined. OnButton3Click calls them from the cheapest
 * to the most committing: the boxes' texts first, then the source's contents, then making the
 * destination folder, and last the replacing of originals. A later check may therefore rely on the
 * earlier ones having passed.
 */
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "batch/run/request_sources.h"
#include "batch/run/source_listing.h"
#include "main_window/control_makers.h"
#include "main_window/toskavel_frame.h"

// The checks the start button makes before a run, each ending in a message
// (or a question) for the user, in the order the window is read.

namespace {

// "Width" for the caption "Width:" (or "Largeur :"), as a sentence names it.
wxString BoxName(const wxStaticText& caption)
{
    return CaptionAsName(caption.GetLabel());
}

// Digits alone, blanks around them allowed; a percentage may end in "%".
bool IsWholeNumber(wxString text, bool percentage)
{
    // Works on a copy, so the box keeps its blanks. In percentage mode " 50 % " becomes "50 %",
    // then "50".
    text.Trim().Trim(false);
    if (percentage && text.EndsWith("%"))
        text.RemoveLast().Trim();
    // One leading sign is let through, so this tests the form and not the range: "-5" passes,
    // "--5" does not.
    if (text.StartsWith("-") || text.StartsWith("+"))
        text.Remove(0, 1);
    // A lone "%" or "+" has nothing left by now, and the loop below would accept an empty text.
    if (text.empty())
        return false;
    for (const wxUniChar c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

void ShowError(const wxString& message)
{
    wxMessageBox(message, _("Error"), wxOK | wxCENTRE);
}

// A mistyped folder is taken as a folder and a name pattern that matches
// nothing: name what was typed. A pattern with wildcards matched nothing.
wxString DescribeSourceWithoutPictures(const wxString& typed, const SourceListing& listing)
{
    const wxString pattern = listing.spec.pattern;
    // A typed "Photso" that matches nothing is reported as a missing folder, while "*.png" without
    // a match is reported as holding no picture.
    if (!pattern.empty() && !pattern.Contains("*") && !pattern.Contains("?") &&
        listing.paths.empty())
        return wxString::Format(_("The source folder \"%s\" does not exist."), typed);
    return wxString::Format(_("There is no picture in \"%s\"."), typed);
}

}  // namespace

bool ToskavelFrame::CheckBoxesFilled(bool severalSizes, bool nextToOriginals)
{
    // Top to bottom as checked: the first needed box that is empty is named and focused, and the
    // rest wait for the next click.
    const struct {
        wxTextCtrl* box;
        wxStaticText* caption;
        bool needed;
    } boxes[] = {
        {m_sourceBox, m_sourceCaption, true},
        {m_destinationBox, m_destinationCaption, !nextToOriginals},
        {m_widthBox, m_widthCaption, !severalSizes},
        {m_heightBox, m_heightCaption, !severalSizes},
    };
    for (const auto& row : boxes) {
        if (row.needed && row.box->IsEmpty()) {
            ShowError(_("Pleas check all fields if they are filled in") + "\n\n" +
                      wxString::Format(_("\"%s\" is empty."), BoxName(*row.caption)));
            row.box->SetFocus();
            return false;
        }
    }
    return true;
}

bool ToskavelFrame::CheckSizeNumbers()
{
    const bool percentage = m_modeBox->GetSelection() == 1;
    for (wxTextCtrl* box : {m_widthBox, m_heightBox}) {
        if (!IsWholeNumber(box->GetValue(), percentage)) {
            const wxStaticText& caption = box == m_widthBox ? *m_widthCaption : *m_heightCaption;
            ShowError(wxString::Format(_("%s: \"%s\" is not a whole number."), BoxName(caption),
                                       box->GetValue()));
            box->SetFocus();
            // Selected whole, so that typing replaces the wrong number.
            box->SelectAll();
            return false;
        }
    }
    return true;
}

bool ToskavelFrame::OfferToMakeDestination(const wxString& destination)
{
    // Exists is true for a file as well as a folder, so this settles only whether something must
    // be made; the caller checks the full request again afterwards.
    if (destination.empty() || wxFileName::Exists(destination))
        return true;
    wxMessageDialog question(this,
                             wxString::Format(_("The destination folder \"%s\" does not exist."),
                                              destination),
                             _("Destination"), wxYES_NO | wxICON_QUESTION);
    question.SetYesNoLabels(_("Make it"), _("Cancel"));
    // The new labels leave the result codes alone: "Make it" is still wxID_YES, and anything else,
    // closing included, stops the start.
    if (question.ShowModal() != wxID_YES)
        return false;
    // wxPATH_MKDIR_FULL makes missing parents too: for "/a/b/c" with only "/a" there, both "b" and
    // "c" are made.
    if (!wxFileName::Mkdir(destination, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL)) {
        ShowError(
            wxString::Format(_("The destination folder \"%s\" could not be made."), destination));
        return false;
    }
    return true;
}

bool ToskavelFrame::CheckSourceHoldsPictures(const BatchRequest& request)
{
    // A selection's files were checked when they were chosen.
    if (!request.selection.empty())
        return true;
    const SourceListing listing = ListRequestSources(request);
    // A folder that cannot be read passes, since an empty listing would then not prove that it
    // holds no pictures.
    if (!listing.readable || HoldsAPicture(listing))
        return true;
    ShowError(DescribeSourceWithoutPictures(request.source, listing));
    m_sourceBox->SetFocus();
    return false;
}

bool ToskavelFrame::AskBeforeReplacingOriginals(const BatchRequest& request)
{
    const size_t originals = FindReplacedOriginals(request).size();
    if (originals == 0)
        return true;
    wxMessageDialog question(
        this,
        wxString::Format(wxPLURAL("%zu original would be replaced by its copy.",
                                  "%zu originals would be replaced by their copies.", originals),
                         originals),
        _("Replace the originals?"), wxOK | wxCANCEL | wxCANCEL_DEFAULT | wxICON_WARNING);
    // Cancel is the default button, so pressing Enter replaces nothing. A destination folder made
    // earlier in the same click stays even if the user cancels here.
    question.SetOKCancelLabels(_("Replace"), _("Cancel"));
    return question.ShowModal() == wxID_OK;
}
