/*
 * One process-wide handler, installed by the first scope, records a failed assertion in the
 * failing thread's innermost scope or passes it to the previous handler.
 */
#include "batch/base/caught_assertions.h"

#include <mutex>

#include <wx/debug.h>

namespace {

thread_local CaughtAssertions* t_current = nullptr;
wxAssertHandler_t g_previous = nullptr;
std::once_flag g_installed;

}  // namespace

void CatchAssertion(const wxString& file, int line, const wxString& function,
                    const wxString& condition, const wxString& message)
{
    if (!t_current) {
        if (g_previous)
            g_previous(file, line, function, condition, message);
        return;
    }
    if (t_current->m_first.empty())
        t_current->m_first = wxString::Format("%s in %s()", condition, function);
}

CaughtAssertions::CaughtAssertions() : m_outer(t_current)
{
    std::call_once(g_installed, [] { g_previous = wxSetAssertHandler(CatchAssertion); });
    t_current = this;
}

CaughtAssertions::~CaughtAssertions()
{
    // Scopes on a thread must end in reverse order, since each restores the one it found.
    t_current = m_outer;
}
