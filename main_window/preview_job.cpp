/*
 * Makes previews on one worker thread, the newest request first and only. Ask leaves a request in
 * m_waiting and stops the one in progress, Work makes the preview without holding the lock, and
 * HandOver delivers it on the window's thread. The mutex guards what the two threads share.
 */
#include "main_window/preview_job.h"

PreviewJob::PreviewJob(wxEvtHandler& window, wxSize thumbnailBox, Deliver deliver)
    : m_window(window), m_thumbnailBox(thumbnailBox), m_deliver(std::move(deliver)),
      m_thread([this] { Work(); })
{
}

PreviewJob::~PreviewJob()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quitting = true;
        if (m_stop)
            m_stop->Request();
    }
    m_asked.notify_one();
    m_thread.join();
}

void PreviewJob::Ask(const BatchRequest& request, const wxString& picture,
                     unsigned long generation)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Replaces a request not yet begun; the copies share no string data with the caller's
        // thread.
        m_waiting = Asked{request.CopyForThread(), picture.Clone(), generation};
        if (m_stop)
            m_stop->Request();
    }
    m_asked.notify_one();
}

void PreviewJob::Work()
{
    for (;;) {
        Asked asked;
        StopSignal* stop = nullptr;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_asked.wait(lock, [this] { return m_quitting || m_waiting; });
            if (m_quitting)
                return;
            asked = std::move(*m_waiting);
            m_waiting.reset();
            m_stop = std::make_unique<StopSignal>();
            stop = m_stop.get();
        }
        CopyPreview made = MakeCopyPreview(asked.request, m_thumbnailBox, stop, asked.picture);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Ask signals under this same lock, so a preview overtaken by a newer request is
            // dropped here.
            const bool wanted = !stop->Requested();
            m_stop.reset();
            if (!wanted)
                continue;
            m_made.emplace(asked.generation, made);
            // Let go while the lock is held: the images then live in m_made
            // alone, whenever the GUI thread takes them.
            made = CopyPreview();
        }
        m_window.CallAfter([this] { HandOver(); });
    }
}

void PreviewJob::HandOver()
{
    std::optional<std::pair<unsigned long, CopyPreview>> made;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::swap(made, m_made);
    }
    // A newer result may have replaced an untaken one, so a second queued call can find nothing.
    if (made)
        m_deliver(made->first, made->second);
}
