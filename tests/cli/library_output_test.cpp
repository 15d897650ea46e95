// What the libraries print on standard error reaches the user only inside
// a message naming the file it is about.

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/tokenzr.h>

#include "tests/support/batch_program.h"
#include "tests/support/external_tools.h"
#include "tests/support/newer_format_files.h"
#include "tests/support/test_images.h"

// Mixes two sound JPEG XL files and a JPEG with two damaged JPEG XL files, so that decoders have
// something to complain about. The whole of standard error must then be the program's own two skip
// messages.
TEST(LibraryOutput, EveryLineOnStandardErrorNamesAFile)
{
    SKIP_WITHOUT_EXTERNAL_TOOLS();
    TempDir dir;
    const wxString in = dir.MakeSubdir("in"), out = dir.MakeSubdir("out");
    WriteGreyJxlFromJpeg(wxFileName(in, "grey.jxl").GetFullPath(), dir.Path());
    WritePremultipliedJxl(wxFileName(in, "glass.jxl").GetFullPath());
    WriteDamagedJxls(wxFileName(in, "cut.jxl").GetFullPath(),
                     wxFileName(in, "scrambled.jxl").GetFullPath(), dir.Path());
    WriteTestImage(wxFileName(in, "photo.jpg").GetFullPath(), 64, 48, wxBITMAP_TYPE_JPEG);

    const ProgramOutcome outcome =
        RunBatchProgram({"--percent", "--width", "50", "--height", "50", in, out});
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    int lines = 0;
    // With a whitespace delimiter the tokenizer passes over empty tokens, so blank lines are
    // neither checked nor counted.
    for (const wxString& line : wxStringTokenize(outcome.err, "\n")) {
        ++lines;
        EXPECT_TRUE(line.StartsWith("\"cut.jxl\" was skipped") ||
                    line.StartsWith("\"scrambled.jxl\" was skipped"))
            << line;
    }
    // The loop alone would accept an empty output or one file reported twice in place of a silent
    // one; the count rules out the first, and the list of copies below shows that neither damaged
    // file was written.
    EXPECT_EQ(lines, 2) << outcome.err;
    EXPECT_EQ(FileNamesIn(out), (std::vector<wxString>{"glass.jxl", "grey.jxl", "photo.jpg"}));
}
