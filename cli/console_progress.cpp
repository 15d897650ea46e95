#include "cli/console_progress.h"

#include "batch/run/result_text.h"
#include "cli/console_text.h"

ConsoleProgress::ConsoleProgress(std::FILE* stream, bool showProgress)
    : m_stream(stream), m_showProgress(showProgress)
{
}

void ConsoleProgress::OnFileStarted(const wxString& fileName, size_t index, size_t count)
{
    if (!m_showProgress)
        return;
    const wxString line =
        wxString::Format("[%zu/%zu] %s", index + 1, count, EscapeControls(fileName));
    std::lock_guard<std::mutex> lock(m_mutex);
    EraseLine();
    m_line = ConsoleBytes(line);
    m_lineCharacters = line.length();
    Write(m_line);
}

void ConsoleProgress::OnFileFinished(const FileResult& result, size_t)
{
    const wxString message = DescribeFileResult(result);
    if (!message.empty())
        Report(message);
}

void ConsoleProgress::Finish()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_line.empty())
        Write("\n");
    m_line.clear();
    m_lineCharacters = 0;
}

void ConsoleProgress::Report(const wxString& message)
{
    const std::string text = ConsoleLine(message) + "\n";
    std::lock_guard<std::mutex> lock(m_mutex);
    EraseLine();
    // The message stays; the progress line goes on below it.
    Write(text + m_line);
}

void ConsoleProgress::Write(const std::string& bytes)
{
    std::fwrite(bytes.data(), 1, bytes.size(), m_stream);
    std::fflush(m_stream);
}

// Blanks the progress line and returns to its start. Plain spaces rather than
// an escape sequence, which not every console understands.
void ConsoleProgress::EraseLine()
{
    if (m_lineCharacters > 0)
        Write("\r" + std::string(m_lineCharacters, ' ') + "\r");
}
