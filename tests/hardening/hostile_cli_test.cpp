#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include "tests/support/test_images.h"

// The hostile corpus through the command-line program, as a script would run
// it: the run ends with status 1 (some files skipped), names every file it
// skipped, and writes the rest.
TEST(HostileCorpusThroughTheCommandLine, EndsNamesEveryBadFileAndWritesTheRest)
{
    TempDir dir;
    const wxString out = dir.MakeSubdir("out");
    const wxString command = wxString::Format(
        "\"%s\" --percent --width 50 --height 50 --threads 2 \"%s\" \"%s\"", TOSKAVEL_BATCH_PATH,
        HOSTILE_CORPUS_DIR, out);
    wxArrayString stdoutLines, stderrLines;
    const long status = wxExecute(command, stdoutLines, stderrLines, wxEXEC_SYNC | wxEXEC_NODISABLE);
    EXPECT_EQ(status, 1) << "not a normal end with files skipped";

    wxString messages;
    for (const wxString& line : stderrLines)
        messages << line << '\n';
    wxArrayString sources;
    wxDir::GetAllFiles(HOSTILE_CORPUS_DIR, &sources, wxEmptyString, wxDIR_FILES);
    ASSERT_FALSE(sources.empty());
    for (const wxString& source : sources) {
        const wxString name = wxFileName(source).GetFullName();
        const bool written = wxFileExists(wxFileName(out, name).GetFullPath());
        const bool named = messages.Contains("\"" + name + "\" was skipped");
        EXPECT_NE(written, named) << name << " is " << (written ? "written and " : "")
                                  << (named ? "skipped" : "neither written nor skipped");
        if (name.Contains("-valid.") && !name.EndsWith(".ani")) {
            EXPECT_TRUE(written) << name;
        }
    }
}
