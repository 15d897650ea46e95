#pragma once

#include <functional>
#include <memory>

#include <wx/event.h>
#include <wx/timer.h>

#include "batch/run/copy_preview.h"

class PreviewJob;
class wxButton;
class wxSizer;
class wxStaticBitmap;
class wxStaticText;
class wxWindow;

// "Preview": folded away under a button, or open on the first picture of
// the source (or the one picked in a selection's list) beside its copy as the run would
// write it, made in the background, and the figures of both:
// "4000x3000, 3.1 MB → 800x600, about 140 KB (WebP)". A change of setting
// makes it again once typing has paused; a result asked for before the
// latest change is dropped.
class PreviewFold : public wxEvtHandler {
public:
    // The request the window's settings stand for, as the start button
    // would run it (before its checks).
    using RequestOfWindow = std::function<BatchRequest()>;
    // The picture picked to be shown; empty for the source's first.
    using PictureOfWindow = std::function<wxString()>;

    PreviewFold(wxWindow& frame, RequestOfWindow request, PictureOfWindow picture);
    ~PreviewFold() override;

    wxButton* Button() const { return m_button; }
    // The thumbnails and the figures, shown while open.
    wxSizer* Contents() const { return m_contents; }

    bool IsOpen() const { return m_open; }
    void Open(bool open);

    // A setting changed: the preview is made again after a pause.
    void SettingsChanged();

    // True once what is shown stands for the settings as they are.
    bool IsUpToDate() const;
    // What is shown, without its images; outcome Abandoned when nothing is.
    const CopyPreview& Shown() const { return m_shown; }

    static const char kButtonName[];
    static const char kFiguresName[];
    static const char kSourceName[];
    static const char kCopyName[];

private:
    void OnPause(wxTimerEvent& event);
    void Show(unsigned long generation, const CopyPreview& preview);
    void ShowNothing(const wxString& line);
    // ShowNothing without laying the window out again.
    void Clear(const wxString& line);

    wxWindow& m_frame;
    RequestOfWindow m_request;
    PictureOfWindow m_picture;
    bool m_open = false;
    wxTimer m_pause;
    unsigned long m_asked = 0;  // the generation of the latest request
    unsigned long m_shownGeneration = 0;
    wxString m_askedSource;  // as typed, for the line on a source without pictures
    CopyPreview m_shown;
    // Not owning: children of the frame; a sizer of its layout.
    wxButton* m_button = nullptr;
    wxStaticBitmap* m_source = nullptr;
    wxStaticBitmap* m_copy = nullptr;
    wxStaticText* m_figures = nullptr;
    wxStaticText* m_name = nullptr;
    wxSizer* m_contents = nullptr;
    // Last: stopped and waited for first. Started when first opened.
    std::unique_ptr<PreviewJob> m_job;
};

// "4000x3000, 3.1 MB → 800x600, about 140 KB (WebP)" for a made preview;
// otherwise why there is none, `source` being the source as typed.
wxString DescribeCopyPreview(const CopyPreview& preview, const wxString& source);
