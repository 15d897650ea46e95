#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <wx/event.h>

#include "batch/run/copy_preview.h"

// Makes previews on a thread of its own, one at a time: a new request stops
// the one being made and replaces any still waiting, so only the latest is
// finished. Each result reaches `window` as a queued call of `deliver`,
// with the generation it was asked with; it is dropped unread if the
// window goes first.
class PreviewJob {
public:
    using Deliver = std::function<void(unsigned long generation, const CopyPreview& preview)>;

    PreviewJob(wxEvtHandler& window, wxSize thumbnailBox, Deliver deliver);
    // Stops the preview being made and waits for the thread.
    ~PreviewJob();
    PreviewJob(const PreviewJob&) = delete;
    PreviewJob& operator=(const PreviewJob&) = delete;

    // `picture`: the one to show when the request lists it; empty: the first.
    void Ask(const BatchRequest& request, const wxString& picture, unsigned long generation);

private:
    struct Asked {
        BatchRequest request;
        wxString picture;
        unsigned long generation = 0;
    };
    void Work();
    void HandOver();

    wxEvtHandler& m_window;
    const wxSize m_thumbnailBox;
    Deliver m_deliver;
    std::mutex m_mutex;
    std::condition_variable m_asked;
    std::optional<Asked> m_waiting;
    std::unique_ptr<StopSignal> m_stop;  // of the preview being made
    bool m_quitting = false;
    // The last one made, until the GUI thread takes it: the images are only
    // ever touched by one thread at a time.
    std::optional<std::pair<unsigned long, CopyPreview>> m_made;
    std::thread m_thread;
};
