#pragma once

#include <wx/log.h>

// Collects what the toolkit logs on the current thread while it lives, instead
// of letting it reach the user, so that a failure can be reported once, as a
// single message naming the file.
class CapturedLog : private wxLog {
public:
    CapturedLog();
    ~CapturedLog() override;
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    // The last error logged, or an empty string.
    wxString LastError() const { return m_lastError; }

private:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override;

    wxLog* m_previous = nullptr;
    bool m_onMainThread = false;
    wxString m_lastError;
};
