/*
 * Plays short batches into a ConsoleProgress that writes to a temporary file, then reads the file
 * back and compares it byte for byte with the expected text, carriage returns and blanks included.
 * Played gives two tests the same three-file run, once with the progress line and once without.
 * The third test builds a run of its own, because there the file name is what matters.
 */
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "cli/console_progress.h"

namespace {

// Plays a short run into a ConsoleProgress and returns what it wrote.
std::string Played(bool showProgress)
{
    std::FILE* stream = std::tmpfile();
    EXPECT_NE(stream, nullptr);
    ConsoleProgress progress(stream, showProgress);
    // One file of each kind: written whole, skipped for a reason, and written with a loss. Only
    // the last two call for a message.
    const FileResult whole{FileOutcome::Written, "a.jpg", "/in/a.jpg", "", {}};
    const FileResult skipped{FileOutcome::Skipped, "long-name.png", "/in/long-name.png", "broken", {}};
    const FileResult lossy{FileOutcome::Written, "b.gif", "/in/b.gif", "", {"a frame was lost"}};
    progress.OnFileStarted("a.jpg", 0, 3);
    progress.OnFileFinished(whole, 0);
    progress.OnFileStarted("long-name.png", 1, 3);
    progress.OnFileFinished(skipped, 1);
    progress.OnFileStarted("b.gif", 2, 3);
    progress.OnFileFinished(lossy, 2);
    progress.Finish();

    // The position after the last write is the length of the output, so it has to be taken before
    // the rewind.
    std::string written(std::ftell(stream), '\0');
    std::rewind(stream);
    EXPECT_EQ(std::fread(&written[0], 1, written.size(), stream), written.size());
    std::fclose(stream);
    return written;
}

}  // namespace

TEST(ConsoleProgress, RewritesOneLineInPlaceAndKeepsMessagesOnLinesOfTheirOwn)
{
    const std::string erase1 = "\r" + std::string(11, ' ') + "\r";  // "[1/3] a.jpg", "[3/3] b.gif"
    const std::string erase2 = "\r" + std::string(19, ' ') + "\r";  // "[2/3] long-name.png"
    // A message first erases the progress line and then has it drawn again, which is why "[2/3]
    // long-name.png" appears twice. The last line is not erased but ended with a line break.
    const std::string expected = "[1/3] a.jpg" + erase1 + "[2/3] long-name.png" + erase2 +
                                 "\"long-name.png\" was skipped: broken\n" +
                                 "[2/3] long-name.png" + erase2 + "[3/3] b.gif" + erase1 +
                                 "\"b.gif\" was written, but a frame was lost\n" + "[3/3] b.gif\n";
    EXPECT_EQ(Played(true), expected);
}

TEST(ConsoleProgress, WithoutProgressOnlyTheMessagesAreWritten)
{
    EXPECT_EQ(Played(false), "\"long-name.png\" was skipped: broken\n"
                             "\"b.gif\" was written, but a frame was lost\n");
}

// A name that would retitle the terminal, or end the line, shows escaped on
// the progress line and in its message; the line's length is what it shows.
TEST(ConsoleProgress, ANamesControlCharactersShowEscaped)
{
    std::FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    {
        ConsoleProgress progress(stream, true);
        const wxString name = "\x1b]0;x\x07\n.png";
        progress.OnFileStarted(name, 0, 1);
        progress.OnFileFinished({FileOutcome::Skipped, name, "/in/" + name, "broken", {}}, 0);
        progress.Finish();
    }
    std::string written(std::ftell(stream), '\0');
    std::rewind(stream);
    EXPECT_EQ(std::fread(&written[0], 1, written.size(), stream), written.size());
    std::fclose(stream);
    // The escaped line is 28 characters long, though the name itself holds only 11, so 28 blanks
    // are needed to erase it.
    const std::string line = "[1/1] $'\\033']0;x$'\\a\\n'.png";
    const std::string erase = "\r" + std::string(line.size(), ' ') + "\r";
    EXPECT_EQ(written, line + erase + "\"$'\\033']0;x$'\\a\\n'.png\" was skipped: broken\n" + line +
                           "\n");
}
