#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/filename.h>

#include "tests/support/test_images.h"

// Interrupts a run of the program while it writes, through a POSIX shell.
TEST(Interruption, StopsTheRunWithoutLeavingTemporaryFiles)
{
    TempDir dir;
    const wxString in = dir.MakeSubdir("in");
    const wxString out = dir.MakeSubdir("out");
    // Small files, read at once, written large and slowly: the signal comes
    // while a file is being written.
    const int count = 16;
    for (int i = 0; i < count; ++i)
        WriteTestImage(wxFileName(in, wxString::Format("chart-%02d.png", i)).GetFullPath(), 400,
                       300, wxBITMAP_TYPE_PNG);

    // Terminated as soon as the first (temporary) file shows up in `out`;
    // prints the status the shell saw.
    const wxString script = wxString::Format(
        "\"%s\" --threads 1 --width 2400 --height 2400 \"%s\" \"%s\" & pid=$!; "
        "while [ -z \"$(ls -A \"%s\")\" ]; do sleep 0.01; done; "
        "kill -TERM $pid; wait $pid; echo $?",
        TOSKAVEL_BATCH_PATH, in, out, out);
    std::FILE* shell = popen(script.utf8_str(), "r");
    ASSERT_NE(shell, nullptr);
    char status[16] = {};
    ASSERT_NE(std::fgets(status, sizeof status, shell), nullptr);
    pclose(shell);
    EXPECT_EQ(std::string(status), "143\n") << "not ended by the signal it was sent";

    int written = 0;
    wxDir folder(out);
    wxString name;
    for (bool more = folder.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN); more;
         more = folder.GetNext(&name), ++written) {
        EXPECT_FALSE(name.StartsWith(".")) << "left behind: " << name;
        EXPECT_EQ(ReadImageSize(wxFileName(out, name).GetFullPath()), wxSize(2400, 2400)) << name;
    }
    EXPECT_LT(written, count) << "the run was not stopped";
}
