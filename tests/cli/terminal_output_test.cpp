// What toskavel-batch writes on its streams when names hold control
// characters, or --name bytes that are no UTF-8: one message a line,
// nothing a terminal would obey.

#include <cstdio>
#include <string>

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/tokenzr.h>

#include "tests/support/batch_program.h"
#include "tests/support/test_images.h"

namespace {

bool HoldsControl(const wxString& line)
{
    for (wxUniChar c : line)
        if (c < 0x20 || (c >= 0x7f && c < 0xa0))
            return true;
    return false;
}

wxArrayString Lines(const wxString& text)
{
    return wxStringTokenize(text, "\n", wxTOKEN_STRTOK);
}

class TerminalOutput : public testing::Test {
protected:
    void SetUp() override
    {
        in = dir.MakeSubdir("in");
        out = dir.MakeSubdir("out");
        WriteTestImage(In("good.png"), 20, 20, wxBITMAP_TYPE_PNG);
    }
    wxString In(const char* name) const
    {
        return wxFileName(in, wxString::FromUTF8(name)).GetFullPath();
    }

    TempDir dir;
    wxString in, out;
};

TEST_F(TerminalOutput, ANameWithControlCharactersGivesOneLineAndNoSequence)
{
    const char* names[] = {"two\nlines.png", "\x1b]0;owned\x07.png", "bell\x07\x1b[2J.png"};
    for (const char* name : names)
        WriteBytes(In(name), "not a picture");
    const ProgramOutcome run = RunBatchProgram({"--width", "10", "--height", "10", in, out});
    EXPECT_EQ(run.status, 1) << run.err;
    const wxArrayString lines = Lines(run.err);
    EXPECT_EQ(lines.size(), 3u) << run.err;
    for (const wxString& line : lines)
        EXPECT_FALSE(HoldsControl(line)) << line;
    EXPECT_TRUE(run.err.Contains("two$'\\n'lines.png")) << run.err;
    EXPECT_TRUE(run.err.Contains("$'\\033']0;owned$'\\a'.png")) << run.err;
}

TEST_F(TerminalOutput, APathLeftOutWithALineBreakIsOneLine)
{
    const ProgramOutcome run = RunBatchProgram(
        {"--width", "10", "--height", "10", "--next-to-originals", In("good.png"),
         In("gone\nfile.png")});
    EXPECT_EQ(run.status, 1) << run.err;
    ASSERT_EQ(Lines(run.err).size(), 1u) << run.err;
    EXPECT_TRUE(run.err.Contains("gone$'\\n'file.png\" was left out")) << run.err;
}

// The parser's own complaint quotes the argument: escaped too.
TEST_F(TerminalOutput, AnArgumentTheParserRefusesIsQuotedEscaped)
{
    const ProgramOutcome run =
        RunBatchProgram({"--threads", wxString::FromUTF8("1\x1b]0;owned\x07"), in, out});
    EXPECT_EQ(run.status, 2);
    for (const wxString& line : Lines(run.err))
        EXPECT_FALSE(HoldsControl(line)) << line;
    EXPECT_TRUE(run.err.Contains("'1$'\\033']0;owned$'\\a''")) << run.err;
}

// Runs `script` with the shell, in the test's folder, and returns what it
// wrote on both streams; `status` gets its exit status.
std::string Shell(const wxString& folder, const std::string& script, int& status)
{
    const std::string command = "cd \"" + std::string(folder.utf8_str()) + "\" && (" + script +
                                ") 2>&1";
    FILE* shell = popen(command.c_str(), "r");
    if (!shell)
        return std::string();
    std::string said;
    char buffer[512];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, shell)) > 0;)
        said.append(buffer, n);
    status = WEXITSTATUS(pclose(shell));
    return said;
}

const std::string kProgram = std::string("LANG=C.UTF-8 \"") + TOSKAVEL_BATCH_PATH + "\"";

// Through the shell, which alone can pass bytes that are no UTF-8.
TEST_F(TerminalOutput, ANamePatternThatIsNoUtf8IsRefused)
{
    int status = -1;
    const std::string said =
        Shell(dir.Path(), kProgram + " --width 10 --height 10 --name \"$(printf 'x\\377{name}')\" in out",
              status);
    EXPECT_EQ(status, 2) << said;
    EXPECT_NE(said.find("--name must be given as UTF-8 text"), std::string::npos) << said;
    EXPECT_EQ(said.find("ignored"), std::string::npos) << said;
    EXPECT_TRUE(FileNamesIn(out).empty());
}

// A path given in bytes that are no UTF-8 (a Latin-1 name) names its file,
// and is shown with those bytes escaped when it names none.
TEST_F(TerminalOutput, APathThatIsNoUtf8NamesItsFile)
{
    int status = -1;
    const std::string said = Shell(
        dir.Path(),
        "cp in/good.png \"$(printf 'in/\\351t\\351.png')\" && " + kProgram +
            " --width 10 --height 10 \"$(printf 'in/\\351t\\351.png')\" "
            "\"$(printf 'in/gone\\351.png')\" out; echo \"ended with $?\"; ls out",
        status);
    EXPECT_NE(said.find("ended with 1\n"), std::string::npos) << said;
    EXPECT_NE(said.find("\"in/gone$'\\351'.png\" was left out: it does not exist.\n"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("\351t\351.png\n"), std::string::npos) << "no copy written: " << said;
}

}  // namespace
