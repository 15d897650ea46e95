#include <sys/stat.h>

#include <gtest/gtest.h>

#include <wx/filename.h>

#include "tests/support/batch_program.h"
#include "tests/support/test_images.h"

// A named pipe is never opened for reading as if it were a picture: opening
// one waits for a writer that never comes. `timeout` ends a program that
// hangs on it, which the status then shows.
TEST(SpecialFiles, ANamedPipeInTheSourceOrAsTheSourceIsNamedAndSkipped)
{
    TempDir dir;
    const wxString in = dir.MakeSubdir("in");
    const wxString out = dir.MakeSubdir("out");
    WriteTestImage(wxFileName(in, "a.png").GetFullPath(), 40, 30, wxBITMAP_TYPE_PNG);
    const wxString pipe = wxFileName(in, "b.png").GetFullPath();
    ASSERT_EQ(mkfifo(pipe.fn_str(), 0600), 0);

    for (const wxString& source : {in, pipe}) {
        SCOPED_TRACE(source.ToStdString());
        const ProgramOutcome outcome = RunBatchProgram(
            {"--width", "20", "--height", "15", source, out}, "timeout -s KILL 20 ");
        EXPECT_EQ(outcome.status, 1) << outcome.err;
        EXPECT_TRUE(outcome.err.Contains("b.png")) << outcome.err;
        EXPECT_TRUE(outcome.err.Contains("named pipe")) << outcome.err;
        EXPECT_FALSE(wxFileExists(wxFileName(out, "b.png").GetFullPath()));
    }
    EXPECT_EQ(ReadImageSize(wxFileName(out, "a.png").GetFullPath()), wxSize(20, 15));
}
