/*
 * Shows the thumbnails and figures of a picture and its copy in a part of the frame that folds
 * away. While it is open, SettingsChanged restarts a pause timer; when that runs out, OnPause
 * takes the window's request, gives it a new generation number and hands it to the PreviewJob,
 * whose result comes back through Show. Comparing m_asked with m_shownGeneration tells whether the
 * answer to the latest request has arrived. The controls belong to the frame, which lays them out
 * through Contents.
 */
#include "main_window/preview_fold.h"

#include <utility>

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "batch/formats/save_as.h"
#include "main_window/preview_job.h"
#include "main_window/run_summary.h"
#include "main_window/fold_arrow.h"
#include "main_window/window_groups.h"

const char PreviewFold::kButtonName[] = "preview";
const char PreviewFold::kFiguresName[] = "preview_figures";
const char PreviewFold::kSourceName[] = "preview_source";
const char PreviewFold::kCopyName[] = "preview_copy";

namespace {

// Long enough for a typed word to follow the last, short enough to feel
// immediate once typing stops.
constexpr int kPauseMs = 300;

// Each thumbnail fits inside this, in the window's own units.
const wxSize kThumbnailBox(128, 96);

// "WebP" for the formats the window offers; the extension's letters for
// the others a source's own format may be (TIFF, GIF...).
wxString FormatName(wxBitmapType type)
{
    // The offered choices are searched first so that their translated label wins over a bare
    // extension. A type with no registered handler gives an empty name.
    for (const SaveAsChoice& choice : kSaveAsChoices) {
        const wxImageHandler* handler = FindSaveAsHandler(choice.format);
        if (handler && handler->GetType() == type)
            return wxGetTranslation(choice.label);
    }
    const wxImageHandler* handler = wxImage::FindHandler(type);
    return handler ? handler->GetExtension().Upper() : wxString();
}

wxString SizeText(PixelSize size)
{
    return wxString::Format("%ldx%ld", size.width, size.height);
}

}  // namespace

wxString DescribeCopyPreview(const CopyPreview& preview, const wxString& source)
{
    switch (preview.outcome) {
    case PreviewOutcome::Made:
        return SizeText(preview.sourceSize) + ", " + DescribeBytes(preview.sourceBytes) +
               L" \u2192 " +
               wxString::Format(_("%s, about %s (%s)"), SizeText(preview.copySize),
                                DescribeBytes(preview.copyBytes), FormatName(preview.copyType));
    case PreviewOutcome::NotRunnable:
        return preview.reason;
    case PreviewOutcome::NoPicture:
        return wxString::Format(_("There is no picture in \"%s\"."), source);
    case PreviewOutcome::Refused:
        return wxString::Format(_("\"%s\" would be skipped: %s"),
                                wxFileName(preview.sourcePath).GetFullName(), preview.reason);
    // An abandoned preview has nothing to tell, so it falls through to the empty line.
    case PreviewOutcome::Abandoned:
        break;
    }
    return wxString();
}

// Passing this to m_pause makes the fold the timer's owner, so its event reaches the OnPause bound
// below.
PreviewFold::PreviewFold(wxWindow& frame, RequestOfWindow request, PictureOfWindow picture)
    : m_frame(frame), m_request(std::move(request)), m_picture(std::move(picture)), m_pause(this)
{
    m_button = new wxButton(&frame, wxID_ANY, _("Pre&view"), wxDefaultPosition,
                            wxDefaultSize, wxBU_EXACTFIT | wxBORDER_NONE, wxDefaultValidator,
                            kButtonName);
    ShowFoldArrow(*m_button, false);
    const wxSize box = frame.FromDIP(kThumbnailBox);
    const auto makePicture = [&](const char* name) {
        auto* picture = new wxStaticBitmap(&frame, wxID_ANY, wxBitmap(), wxDefaultPosition, box,
                                           0, name);
        picture->SetMinSize(box);
        return picture;
    };
    m_source = makePicture(kSourceName);
    m_copy = makePicture(kCopyName);
    // Long lines are cut short rather than widening the window.
    m_figures = new wxStaticText(&frame, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                 wxDefaultSize, wxST_ELLIPSIZE_END, kFiguresName);
    m_figures->SetMinSize(wxSize(frame.FromDIP(60), -1));
    m_name = new wxStaticText(&frame, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                              wxST_ELLIPSIZE_MIDDLE);
    m_name->SetMinSize(wxSize(frame.FromDIP(60), -1));

    auto* lines = new wxBoxSizer(wxVERTICAL);
    lines->Add(m_figures, wxSizerFlags().Expand());
    lines->Add(m_name, wxSizerFlags().Expand().Border(wxTOP, 4));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_source, wxSizerFlags().CenterVertical());
    row->Add(m_copy, wxSizerFlags().CenterVertical().Border(wxLEFT, 8));
    row->Add(lines, wxSizerFlags(1).CenterVertical().Border(wxLEFT, 8));
    m_contents = row;
    // The fold starts closed, as m_open and the arrow say, so its parts are hidden until Open
    // shows them.
    for (wxWindow* part : std::initializer_list<wxWindow*>{m_source, m_copy, m_figures, m_name})
        part->Hide();

    m_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Open(!m_open); });
    Bind(wxEVT_TIMER, &PreviewFold::OnPause, this);
}

// Defined here, where PreviewJob is a complete type, because the unique_ptr has to be able to
// delete it.
PreviewFold::~PreviewFold() = default;

void PreviewFold::Open(bool open)
{
    m_open = open;
    ShowFoldArrow(*m_button, open);
    for (wxWindow* part : std::initializer_list<wxWindow*>{m_figures, m_name})
        part->Show(open);
    // A picture without a bitmap stays hidden: some toolkits cannot draw one.
    for (wxStaticBitmap* picture : {m_source, m_copy})
        picture->Show(open && picture->GetBitmap().IsOk());
    GrowToFit(m_frame);
    // Changes made while folded were ignored, so opening asks for a new preview. Folding cancels a
    // pending pause but not a job already asked, whose result may still reach Show.
    if (open)
        SettingsChanged();
    else
        m_pause.Stop();
}

void PreviewFold::SettingsChanged()
{
    if (m_open)
        m_pause.StartOnce(kPauseMs);
}

bool PreviewFold::IsUpToDate() const
{
    // A running timer means a change not yet asked for; differing generations mean a request not
    // yet answered.
    return !m_pause.IsRunning() && m_shownGeneration == m_asked;
}

void PreviewFold::OnPause(wxTimerEvent&)
{
    const BatchRequest request = m_request();
    // Counted up even when there is no source, so that a result still being made for an earlier
    // request no longer matches and is dropped.
    ++m_asked;
    m_askedSource = request.source;
    if (request.source.empty() && request.selection.empty()) {
        // No job will answer an empty request, so it is marked as answered here; otherwise
        // IsUpToDate would stay false.
        m_shownGeneration = m_asked;
        ShowNothing(wxString());
        return;
    }
    // Made at the first request that has a source, then kept for later ones. The thumbnails are
    // asked for in the screen's pixels: a box of 128 by 96 at a content scale of 2 asks for 256 by
    // 192.
    if (!m_job) {
        const double scale = m_frame.GetContentScaleFactor();
        const wxSize box = m_frame.FromDIP(kThumbnailBox);
        m_job = std::make_unique<PreviewJob>(
            *this, wxSize(box.x * scale, box.y * scale),
            [this](unsigned long generation, const CopyPreview& preview) {
                Show(generation, preview);
            });
    }
    m_job->Ask(request, m_picture(), m_asked);
}

void PreviewFold::Show(unsigned long generation, const CopyPreview& preview)
{
    // If request 3 was asked while 2 was being made, the result of 2 ends here and the display
    // waits for 3.
    if (generation != m_asked)
        return;
    m_shownGeneration = generation;
    // Clear must come before m_shown is set, because it resets it. It also hides both pictures, so
    // one without a thumbnail below stays hidden.
    Clear(DescribeCopyPreview(preview, m_askedSource));
    m_shown = preview;
    // The figures are kept for Shown, while the pixels live on only in the bitmaps.
    m_shown.sourceThumbnail = wxImage();
    m_shown.copyThumbnail = wxImage();
    // Drawn at the screen's own resolution: crisp on a scaled one.
    const double scale = m_frame.GetContentScaleFactor();
    const std::pair<wxStaticBitmap*, const wxImage*> pictures[] = {
        {m_source, &preview.sourceThumbnail}, {m_copy, &preview.copyThumbnail}};
    for (const auto& [picture, image] : pictures) {
        if (!image->IsOk())
            continue;
        picture->SetBitmap(wxBitmap(*image, wxBITMAP_SCREEN_DEPTH, scale));
        // The result may arrive after the fold was closed; the bitmap is then kept and Open shows
        // it later.
        picture->Show(m_open);
    }
    GrowToFit(m_frame);
    m_name->SetLabel(wxFileName(preview.sourcePath).GetFullName());
    // The label holds only the file name and may be shortened, so the tooltip gives the full path.
    m_name->SetToolTip(preview.sourcePath);
}

void PreviewFold::ShowNothing(const wxString& line)
{
    Clear(line);
    GrowToFit(m_frame);
}

void PreviewFold::Clear(const wxString& line)
{
    m_shown = CopyPreview();
    for (wxStaticBitmap* picture : {m_source, m_copy}) {
        // Hidden before its bitmap is emptied, so that an empty one is never on view.
        picture->Hide();
        picture->SetBitmap(wxBitmap());
    }
    m_figures->SetLabel(line);
    m_figures->SetToolTip(line);
    m_name->SetLabel(wxEmptyString);
    m_name->UnsetToolTip();
}
