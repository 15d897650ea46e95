#include "batch/base/library_prints.h"

#include <cstdio>
#include <mutex>

#include <wx/arrstr.h>

namespace {

// Where the current thread's prints go, if it collects them.
thread_local std::string* t_collector = nullptr;

#ifdef __GLIBC__
FILE* g_standardError = nullptr;

ssize_t WritePrint(void*, const char* data, size_t size)
{
    if (t_collector) {
        t_collector->append(data, size);
        return static_cast<ssize_t>(size);
    }
    return static_cast<ssize_t>(std::fwrite(data, 1, size, g_standardError));
}

// glibc lets `stderr` be assigned: every library that prints to it then
// prints through WritePrint, unbuffered, on its own thread. The stream is
// replaced once, for the life of the program.
void RouteStandardError()
{
    static std::once_flag once;
    std::call_once(once, [] {
        cookie_io_functions_t functions{nullptr, WritePrint, nullptr, nullptr};
        FILE* routed = fopencookie(nullptr, "w", functions);
        if (!routed)
            return;
        std::setvbuf(routed, nullptr, _IONBF, 0);
        std::fflush(stderr);
        g_standardError = stderr;
        stderr = routed;
    });
}
#else
void RouteStandardError() {}
#endif

}  // namespace

LibraryPrints::LibraryPrints() : m_outer(t_collector)
{
    RouteStandardError();
    t_collector = &m_printed;
}

LibraryPrints::~LibraryPrints()
{
    t_collector = m_outer;
}

std::vector<wxString> LibraryPrints::Lines() const
{
    std::vector<wxString> lines;
    wxString text = wxString::FromUTF8(m_printed);
    if (text.empty())
        text = wxString::From8BitData(m_printed.data(), m_printed.size());
    for (wxString line : wxSplit(text, '\n', '\0')) {
        line.Trim(true).Trim(false);
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}
