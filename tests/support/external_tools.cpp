/*
 * Turns lists of arguments into command lines and runs them through wxExecute, waiting for each to
 * end. The named helpers put their program in front of the caller's arguments and hand the list to
 * Run, which quotes it, marks the test failed on a nonzero status and returns standard output line
 * by line.
 */
#include "tests/support/external_tools.h"

#include <gtest/gtest.h>

#include <wx/arrstr.h>
#include <wx/utils.h>

namespace {

// The arguments are quoted, so paths and tag assignments stay whole.
std::vector<wxString> Run(const std::vector<wxString>& command)
{
    wxString line;
    for (const wxString& part : command)
        line += (line.empty() ? "\"" : " \"") + part + "\"";
    wxArrayString output, errors;
    const long status = wxExecute(line, output, errors, wxEXEC_SYNC | wxEXEC_NODISABLE);
    // A program that cannot be started gives -1 and so fails here too; EXPECT does not stop the
    // test, and what was printed is still returned.
    EXPECT_EQ(status, 0) << line << " failed: " << (errors.empty() ? wxString() : errors[0]);
    return std::vector<wxString>(output.begin(), output.end());
}

}  // namespace

bool ExternalToolsRun()
{
#ifdef __WINDOWS__
    // The static is set on the first call, so exiftool is tried once per process and later calls
    // reuse the answer.
    static const bool runs = [] {
        wxArrayString output, errors;
        return wxExecute("exiftool -ver", output, errors, wxEXEC_SYNC | wxEXEC_NODISABLE) == 0;
    }();
    return runs;
#else
    return true;
#endif
}

std::vector<wxString> RunExiftool(const std::vector<wxString>& arguments)
{
    std::vector<wxString> command{"exiftool"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return Run(command);
}

wxString ExifTag(const wxString& path, const wxString& tag)
{
    const std::vector<wxString> lines = RunExiftool({"-s3", "-n", "-" + tag, path});
    return lines.empty() ? wxString() : lines.front();
}

std::vector<wxString> RunTool(const std::vector<wxString>& command)
{
    return Run(command);
}

void RunConvert(const std::vector<wxString>& arguments)
{
    std::vector<wxString> command{"convert"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    Run(command);
}

void JoinTiffPages(const std::vector<wxString>& pages, const wxString& joined)
{
    std::vector<wxString> command{"tiffcp"};
    command.insert(command.end(), pages.begin(), pages.end());
    command.push_back(joined);
    Run(command);
}
