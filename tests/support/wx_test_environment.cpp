/*
 * Redirects the toolkit's global assert handler, log target and settings store for tests.
 * LogCapture and TemporaryConfig each install their replacement on construction and put the
 * previous one back on destruction, so nested ones must end in reverse order.
 */
#include "tests/support/wx_test_environment.h"

#include <gtest/gtest.h>

#include <wx/debug.h>
#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/ffile.h>
#include <wx/filename.h>

#include "batch/run/preset_store.h"

namespace {

void FailTestOnAssert(const wxString& file, int line, const wxString& func,
                      const wxString& cond, const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str().data(), line)
        << "wx assert in " << func.utf8_str().data() << ": " << cond.utf8_str().data()
        << (msg.empty() ? "" : " - ") << msg.utf8_str().data();
}

}  // namespace

void InstallAssertFailureHandler()
{
    wxSetAssertHandler(FailTestOnAssert);
}

LogCapture::LogCapture()
{
    m_previous = wxLog::SetActiveTarget(this);
}

LogCapture::~LogCapture()
{
    // Flushed while this target is still active, so that messages buffered from other threads land
    // here and not in the restored one.
    wxLog::FlushActive();
    wxLog::SetActiveTarget(m_previous);
}

bool LogCapture::HasErrorContaining(const wxString& text) const
{
    for (const wxString& e : m_errors) {
        if (e.Contains(text))
            return true;
    }
    return false;
}

void LogCapture::DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&)
{
    if (level <= wxLOG_Error)
        m_errors.push_back(msg);
    else if (level == wxLOG_Warning)
        m_warnings.push_back(msg);
}

TemporaryConfig::TemporaryConfig() : m_file(wxFileName::CreateTempFileName("toskavel-settings"))
{
    m_previous = wxConfigBase::Set(new FileSettingsStore(m_file));
}

void TemporaryConfig::Hold(const std::string& content)
{
    // The old store is gone before the file is rewritten, so it cannot write over `content`; the
    // new one is made only once the content is there.
    delete wxConfigBase::Set(nullptr);
    wxFFile(m_file, "wb").Write(content.data(), content.size());
    wxConfigBase::Set(new FileSettingsStore(m_file));
}

TemporaryConfig::~TemporaryConfig()
{
    delete wxConfigBase::Set(m_previous);
    wxRemoveFile(m_file);
    if (wxFileExists(m_file + ".damaged"))
        wxRemoveFile(m_file + ".damaged");
}
