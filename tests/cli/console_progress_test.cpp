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
    progress.OnFileStarted("a.jpg", 0, 3);
    progress.OnFileFinished("a.jpg", 0, true);
    progress.OnFileStarted("long-name.png", 1, 3);
    progress.OnProblem("\"long-name.png\" was skipped: broken");
    progress.OnFileFinished("long-name.png", 1, false);
    progress.OnFileStarted("b.gif", 2, 3);
    progress.OnWarning("\"b.gif\" lost a frame");
    progress.Finish();
    EXPECT_EQ(progress.ProblemCount(), 1u) << "a warning is no problem";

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
    const std::string expected = "[1/3] a.jpg" + erase1 + "[2/3] long-name.png" + erase2 +
                                 "\"long-name.png\" was skipped: broken\n" +
                                 "[2/3] long-name.png" + erase2 + "[3/3] b.gif" + erase1 +
                                 "\"b.gif\" lost a frame\n" + "[3/3] b.gif\n";
    EXPECT_EQ(Played(true), expected);
}

TEST(ConsoleProgress, WithoutProgressOnlyTheMessagesAreWritten)
{
    EXPECT_EQ(Played(false), "\"long-name.png\" was skipped: broken\n\"b.gif\" lost a frame\n");
}
