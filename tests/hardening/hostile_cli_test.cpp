#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/image.h>

#include "tests/support/batch_program.h"
#include "tests/support/test_images.h"

// The hostile corpus through the command-line program, as a script would run
// it: the run ends with status 1 (some files skipped), names every file it
// skipped, and writes the rest.
TEST(HostileCorpusThroughTheCommandLine, EndsNamesEveryBadFileAndWritesTheRest)
{
    TempDir dir;
    const wxString out = dir.MakeSubdir("out");
    // In the system's own form: on Windows a leading '/' would start an option.
    const wxString corpus = wxFileName::DirName(HOSTILE_CORPUS_DIR).GetFullPath();
    const ProgramOutcome outcome = RunBatchProgram(
        {"--percent", "--width", "50", "--height", "50", "--threads", "2", corpus, out});
    EXPECT_EQ(outcome.status, 1) << "not a normal end with files skipped";

    const wxString& messages = outcome.err;
    wxArrayString sources;
    wxDir::GetAllFiles(HOSTILE_CORPUS_DIR, &sources, wxEmptyString, wxDIR_FILES);
    ASSERT_FALSE(sources.empty());
    for (const wxString& source : sources) {
        const wxString name = wxFileName(source).GetFullName();
        const bool written = wxFileExists(wxFileName(out, name).GetFullPath());
        const bool named = messages.Contains("\"" + name + "\" was skipped");
        EXPECT_NE(written, named) << name << " is " << (written ? "written and " : "")
                                  << (named ? "skipped" : "neither written nor skipped");
        // A build without a newer format's library skips its files.
        const bool readable = wxImage::FindHandler(name.AfterLast('.'), wxBITMAP_TYPE_ANY);
        if (name.Contains("-valid.") && !name.EndsWith(".ani") && readable) {
            EXPECT_TRUE(written) << name;
        }
    }
}

// A damaged XPM fails one of the toolkit's assertions in its decoder: the
// file is skipped with that as its reason, in one line, without the call
// stack the toolkit would print.
TEST(HostileCorpusThroughTheCommandLine, ADecodersFailedAssertionIsTheFilesReasonInOneLine)
{
    TempDir dir;
    const wxString out = dir.MakeSubdir("out");
    const wxString source =
        wxFileName(FUZZ_REGRESSIONS_DIR, "xpm-colour-count-assert.xpm").GetFullPath();
    const ProgramOutcome outcome =
        RunBatchProgram({"--width", "10", "--height", "10", source, out});
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    EXPECT_TRUE(outcome.err.StartsWith("\"xpm-colour-count-assert.xpm\" was skipped: "))
        << outcome.err;
    EXPECT_TRUE(outcome.err.Contains("i == colors_cnt")) << outcome.err;
    EXPECT_FALSE(outcome.err.Contains("Call stack")) << outcome.err;
    EXPECT_EQ(outcome.err.Freq('\n'), 1) << outcome.err;
    EXPECT_FALSE(wxFileExists(wxFileName(out, "xpm-colour-count-assert.xpm").GetFullPath()));
}
