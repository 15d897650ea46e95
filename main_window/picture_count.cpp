/*
 * Keeps a line of text saying how many pictures the current request covers: Recount starts a short
 * one-shot timer, and when it fires CountNow asks m_source for a fresh request and lists its
 * pictures.
 */
#include "main_window/picture_count.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/stattext.h>
#include <wx/window.h>

#include "batch/run/request_sources.h"

const char PictureCount::kName[] = "picture_count";

namespace {

// Long enough for a few keys typed at once.
constexpr int kDelayMs = 300;

}  // namespace

PictureCount::PictureCount(wxWindow& frame, std::function<BatchRequest()> source)
    : m_source(std::move(source)),
      m_text(new wxStaticText(&frame, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                              0, kName))
{
    m_delay.SetOwner(this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { CountNow(); });
}

void PictureCount::Recount()
{
    // Starting a running timer begins its wait again, so a burst of changes ends in one listing.
    m_delay.StartOnce(kDelayMs);
}

void PictureCount::CountNow()
{
    m_delay.Stop();
    const BatchRequest request = m_source();
    wxString text;
    // With neither a folder nor a selection the text stays empty and nothing is listed.
    if (!request.source.empty() || !request.selection.empty()) {
        const SourceListing listing = ListRequestSources(request);
        if (request.selection.empty() && !wxFileName::DirExists(listing.spec.folder))
            text = _("no such folder");
        else {
            const size_t pictures = CountPictures(listing);
            text = wxString::Format(wxPLURAL("%zu image", "%zu images", pictures), pictures);
        }
    }
    // An unchanged text skips the frame's layout.
    if (text != m_text->GetLabel()) {
        m_text->SetLabel(text);
        m_text->GetParent()->Layout();
    }
}
