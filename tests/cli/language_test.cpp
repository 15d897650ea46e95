/*
 * Runs the batch program as a child process in a French locale and checks its exit status along
 * with its translated text. One test lets a run skip a file and still write the other; the other
 * test covers a refused argument and the help text.
 */
#include <gtest/gtest.h>

#include <wx/filename.h>

#include "tests/support/batch_program.h"
#include "tests/support/test_images.h"

// The program run as a French user runs it: LANG set, the other locale
// variables unset.

namespace {

// LC_ALL and LC_MESSAGES take precedence over LANG, and gettext's LANGUAGE over the chosen message
// language, so a value inherited from the tester's own environment would hide the French one.
const char kFrench[] = "env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=fr_FR.UTF-8 ";

TEST(FrenchCommandLine, NamesASkippedFileInFrench)
{
    TempDir in, out;
    WriteTestImage(in.File("photo.png"), 40, 30, wxBITMAP_TYPE_PNG);
    WriteBytes(in.File("notes.txt"), "not an image");

    const ProgramOutcome outcome =
        RunBatchProgram({"--width", "20", "--height", "15", in.Path(), out.Path()}, kFrench);
    EXPECT_EQ(outcome.status, 1);
    // The no-break spaces inside the quotation marks and before the colon are spelled as escapes
    // because they look like plain blanks; the comparison fails if either side has an ordinary
    // space.
    EXPECT_EQ(outcome.err, wxString::FromUTF8("\u00ab\u00a0notes.txt\u00a0\u00bb a été ignoré\u00a0: "
                                              "aucun format d'image ne peut être écrit sous son "
                                              "extension\n"));
    // The skipped file makes the status 1 but does not stop the run: the picture is still halved
    // from 40 x 30.
    EXPECT_EQ(ReadImageSize(out.File("photo.png")), wxSize(20, 15));
}

TEST(FrenchCommandLine, RefusesAndHelpsInFrench)
{
    TempDir in, out;
    const struct {
        std::vector<wxString> args;
        long status;
        const char* expected;  // in what the program prints
    } cases[] = {
        {{"--width", "0", "--height", "15", in.Path(), out.Path()}, 2,
         "La largeur doit être un nombre entier supérieur à 0."},
        {{"--help"}, 0, "afficher cette aide et quitter"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        const ProgramOutcome outcome = RunBatchProgram(c.args, kFrench);
        EXPECT_EQ(outcome.status, c.status);
        // Both outputs are searched together, so a row need not say which stream carries its text.
        EXPECT_TRUE((outcome.out + outcome.err).Contains(wxString::FromUTF8(c.expected)))
            << outcome.out << outcome.err;
    }
}

}  // namespace
