// Every message about a file is one line, and what libraries print on
// standard error while a file is worked on is collected for its message.

#include <cstdio>
#include <thread>

#include <gtest/gtest.h>

#include "batch/base/library_prints.h"
#include "batch/base/one_line.h"
#include "batch/run/result_text.h"

TEST(Messages, LineBreaksInsideAMessageBecomeSpaces)
{
    // A run of blanks and line breaks becomes a single space, and one at the end is dropped:
    // "first  \r\n   second\n\nthird\n" has to give "first second third". A lone \r counts as a
    // break too.
    const struct {
        const char* message;
        const char* oneLine;
    } cases[] = {
        {"plain words", "plain words"},
        {"Invalid input:\nthe box is too large", "Invalid input: the box is too large"},
        {"first  \r\n   second\n\nthird\n", "first second third"},
        {"old\rstyle", "old style"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OnOneLine(c.message), c.oneLine) << c.message;

    FileResult skipped;
    skipped.fileName = "a.heic";
    skipped.outcome = FileOutcome::Skipped;
    skipped.skipReason = "it could not be read as an image (Invalid input:\nno ftyp box)";
    EXPECT_EQ(DescribeFileResult(skipped),
              "\"a.heic\" was skipped: it could not be read as an image (Invalid input: no ftyp box)");
    FileResult written;
    written.fileName = "b.heic";
    written.outcome = FileOutcome::Written;
    // Only the break inside the first warning turns into a space; the two warnings themselves are
    // joined with "; ", which gives "one two; three".
    written.warnings = {"one\ntwo", "three"};
    EXPECT_EQ(DescribeFileResult(written), "\"b.heic\" was written, but one two; three");
}

TEST(Messages, LibraryPrintsOnThisThreadAreCollectedNestedScopesKeepTheirOwn)
{
#ifndef __GLIBC__
    // The skip returns from the test, so none of the checks below run without glibc.
    GTEST_SKIP() << "standard error is redirected only with glibc";
#endif
    LibraryPrints outer;
    std::fprintf(stderr, "./lib/jxl/decode.cc:12: missing input\n");
    {
        LibraryPrints inner;
        // Three lines go in and two come out: the blank one is dropped, and "  second line  "
        // loses the blanks around it.
        std::fputs("x265 [error]: bad\n\n  second line  \n", stderr);
        EXPECT_EQ(inner.Lines(), (std::vector<wxString>{"x265 [error]: bad", "second line"}));
    }
    // Another thread's prints are its own, and reach standard error.
    std::thread([] { std::fputs("from another thread, not collected\n", stderr); }).join();
    // The inner scope has ended, so prints go to the outer one again. This one has no line break
    // at its end, yet must count as a line.
    std::fprintf(stderr, "after %d", 2);
    EXPECT_EQ(outer.Lines(),
              (std::vector<wxString>{"./lib/jxl/decode.cc:12: missing input", "after 2"}));
}
