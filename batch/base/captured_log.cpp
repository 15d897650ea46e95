/*
 * Stands in as the log target from construction to destruction, then puts the former one back.
 */
#include "batch/base/captured_log.h"

#include <wx/thread.h>

CapturedLog::CapturedLog() : m_onMainThread(wxThread::IsMain())
{
    m_previous = m_onMainThread ? wxLog::SetActiveTarget(this) : wxLog::SetThreadActiveTarget(this);
}

CapturedLog::~CapturedLog()
{
    if (m_onMainThread)
        wxLog::SetActiveTarget(m_previous);
    else
        wxLog::SetThreadActiveTarget(m_previous);
}

void CapturedLog::DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&)
{
    // In wxLog a lower level is graver, so fatal errors are kept too and warnings are dropped.
    if (level <= wxLOG_Error)
        m_lastError = msg;
}
