#pragma once

#include <string>
#include <vector>

#include <wx/log.h>
#include <wx/string.h>

// Turns every wx assert (and wxFAIL, wxCHECK) into a failure of the running test.
void InstallAssertFailureHandler();

// Collects what is logged through wxLog on the main thread while it lives,
// so tests can look at it and nothing pops up on screen.
class LogCapture : public wxLog {
public:
    LogCapture();
    ~LogCapture() override;
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<wxString>& Errors() const { return m_errors; }
    const std::vector<wxString>& Warnings() const { return m_warnings; }
    // True when some error message contains `text`.
    bool HasErrorContaining(const wxString& text) const;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override;

private:
    wxLog* m_previous = nullptr;
    std::vector<wxString> m_errors;
    std::vector<wxString> m_warnings;
};

class wxConfigBase;

// Makes an empty settings store in a temporary file the application's store
// while it lives, so that no test reads or writes the user's own settings.
class TemporaryConfig {
public:
    TemporaryConfig();
    ~TemporaryConfig();
    TemporaryConfig(const TemporaryConfig&) = delete;
    TemporaryConfig& operator=(const TemporaryConfig&) = delete;

    // The store's file, and the store made afresh from `content` written there.
    const wxString& File() const { return m_file; }
    void Hold(const std::string& content);

private:
    wxString m_file;
    wxConfigBase* m_previous = nullptr;
};
