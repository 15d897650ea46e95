#include "main_window/background_run.h"

BackgroundRun::BackgroundRun(wxEvtHandler& window, RunListener& listener,
                             const BatchRequest& request, unsigned workers)
    : m_window(window), m_listener(listener)
{
    const BatchRequest own = request.CopyForThread();
    m_thread = std::thread([this, own, workers] {
        const BatchResult result = RunBatch(own, *this, workers, &m_stop);
        RunMessages messages;
        {
            std::lock_guard<std::mutex> lock(m_messagesMutex);
            std::swap(messages, m_messages);
        }
        RunListener* listener = &m_listener;
        m_window.CallAfter(
            [listener, result, messages] { listener->OnRunFinished(result, messages); });
    });
}

BackgroundRun::~BackgroundRun()
{
    Stop();
    m_thread.join();
}

void BackgroundRun::OnFileStarted(const wxString& fileName, size_t, size_t count)
{
    m_count = count;
    RunListener* listener = &m_listener;
    m_window.CallAfter(
        [listener, name = fileName.Clone(), count] { listener->OnRunFileStarted(name, count); });
}

void BackgroundRun::OnFileFinished(const wxString&, size_t, bool)
{
    const size_t done = ++m_done;
    const size_t count = m_count;
    RunListener* listener = &m_listener;
    m_window.CallAfter([listener, done, count] { listener->OnRunFileFinished(done, count); });
}

void BackgroundRun::OnProblem(const wxString& message)
{
    std::lock_guard<std::mutex> lock(m_messagesMutex);
    m_messages.skipped.push_back(message.Clone());
}

void BackgroundRun::OnWarning(const wxString& message)
{
    std::lock_guard<std::mutex> lock(m_messagesMutex);
    m_messages.warnings.push_back(message.Clone());
}
