/*
 * Checks the arithmetic and the checks that come before a batch run: reading whole numbers from
 * text, working out the size of a copy, and refusing requests that cannot run. Most tests go
 * through a table of cases and name the failing one in the message. TargetSize gives the size
 * written, CoverSize the size the whole picture is scaled to, and CutToShape the part of the
 * original that is kept. IsAcceptableSize limits the results, and FindRequestProblem returns an
 * empty string for a request that may run.
 */
#include <climits>

#include <gtest/gtest.h>

#include "batch/base/whole_number.h"
#include "batch/resample/target_size.h"
#include "batch/run/request_check.h"
#include "tests/support/test_images.h"

TEST(WholeNumber, ReadsLikeAtoiButSaturates)
{
    // Leading blanks and one sign are taken, then digits up to the first other character, so
    // "12.7" gives 12. In "- 5" the blank after the sign ends the number before it begins, which
    // gives 0. The lowest result is -LONG_MAX and not LONG_MIN, so it can be negated without
    // overflow.
    const struct {
        const char* text;
        long expected;
    } cases[] = {
        {"50", 50},   {"  42", 42},  {"\t7", 7},    {"+8", 8},  {"-3px", -3},   {"50%", 50},
        {"12.7", 12}, {"abc", 0},    {"", 0},       {" ", 0},   {"- 5", 0},     {"0050", 50},
        {"99999999999999999999999", LONG_MAX},      {"-99999999999999999999999", -LONG_MAX},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseWholeNumber(c.text), c.expected) << '"' << c.text << '"';
}

TEST(TargetSize, PercentageRoundsHalfUpAndKeepsAtLeastOnePixel)
{
    // 15 at 10 percent is 1.5 and becomes 2; 5 at 10 percent is 0.5 and becomes 1. 1 at 1 percent
    // would round to 0 and is raised to one pixel.
    const struct {
        long side, percent, expected;
    } cases[] = {
        {250, 50, 125}, {640, 50, 320}, {480, 50, 240}, {1999, 10, 200}, {40, 10, 4},
        {5, 10, 1},     {1, 1, 1},      {15, 10, 2},    {1024, 100, 1024}, {300, 250, 750},
    };
    for (const auto& c : cases) {
        const SizeRequest request{c.percent, c.percent, SizeMode::Percentage};
        const PixelSize size = TargetSize(request, {c.side, c.side});
        EXPECT_EQ(size.width, c.expected) << c.side << " at " << c.percent << "%";
        EXPECT_EQ(size.height, c.expected);
    }
}

TEST(TargetSize, PixelModeIgnoresTheImageSizeAndWidthIsWidth)
{
    // No fit is given, so both sides are taken as asked. The tall 7 x 3000 picture does not make
    // width and height change places.
    const SizeRequest request{120, 80, SizeMode::Pixel};
    EXPECT_EQ(TargetSize(request, {640, 480}), (PixelSize{120, 80}));
    EXPECT_EQ(TargetSize(request, {7, 3000}), (PixelSize{120, 80}));
}

TEST(TargetSize, KeepProportionsFitsInsideAndOnlyShrinkNeverEnlarges)
{
    // The smaller of the two factors decides: for 800 x 300 from 4000 x 3000 they are 0.2 and 0.1,
    // which gives 400 x 300. With Stretch, only-shrink limits each side separately, so 150 percent
    // of 400 stays 400 while 50 percent of 300 becomes 150.
    const struct {
        const char* what;
        SizeRequest request;
        PixelSize original, expected;
    } cases[] = {
        {"landscape fitted", {800, 800, SizeMode::Pixel, Fit::Inside}, {4000, 3000}, {800, 600}},
        {"portrait fitted", {800, 800, SizeMode::Pixel, Fit::Inside}, {3000, 4000}, {600, 800}},
        {"height bounds it", {800, 300, SizeMode::Pixel, Fit::Inside}, {4000, 3000}, {400, 300}},
        {"fitted and rounded", {100, 100, SizeMode::Pixel, Fit::Inside}, {300, 200}, {100, 67}},
        {"a thin line keeps a pixel", {100, 100, SizeMode::Pixel, Fit::Inside}, {10000, 2}, {100, 1}},
        {"small one enlarged to fit", {800, 800, SizeMode::Pixel, Fit::Inside}, {400, 300}, {800, 600}},
        {"only shrink keeps it", {800, 800, SizeMode::Pixel, Fit::Inside, true}, {400, 300}, {400, 300}},
        {"only shrink still shrinks", {800, 800, SizeMode::Pixel, Fit::Inside, true}, {4000, 3000},
         {800, 600}},
        {"only shrink, exact size", {800, 200, SizeMode::Pixel, Fit::Stretch, true}, {400, 300},
         {400, 200}},
        {"only shrink, percentages", {150, 50, SizeMode::Percentage, Fit::Stretch, true}, {400, 300},
         {400, 150}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TargetSize(c.request, c.original), c.expected) << c.what;
}

TEST(TargetSize, FillCoversTheSizeAndKeepsExactlyIt)
{
    // Here the larger factor decides. For 80 x 80 from 400 x 300 it is 80 / 300, which scales the
    // width to 106.67, rounded to 107. The wide band is scaled by 0.3, so its 40 rows come from
    // 133 rows of the original. The thin line is enlarged 50 times, and the 500000 pixels of its
    // cover size are far more than what is written.
    const struct {
        const char* what;
        SizeRequest request;
        PixelSize original;
        PixelSize expected;  // what is written
        PixelSize cover;     // what the whole picture is scaled to
        PixelSize kept;      // the part of the original that is kept
    } cases[] = {
        {"landscape into a square", {80, 80, SizeMode::Pixel, Fit::Fill}, {400, 300}, {80, 80},
         {107, 80}, {300, 300}},
        {"portrait into a square", {80, 80, SizeMode::Pixel, Fit::Fill}, {300, 400}, {80, 80},
         {80, 107}, {300, 300}},
        {"a wide band", {120, 40, SizeMode::Pixel, Fit::Fill}, {400, 300}, {120, 40},
         {120, 90}, {400, 133}},
        {"same proportions", {200, 150, SizeMode::Pixel, Fit::Fill}, {400, 300}, {200, 150},
         {200, 150}, {400, 300}},
        {"a small one enlarged", {800, 800, SizeMode::Pixel, Fit::Fill}, {400, 300}, {800, 800},
         {1067, 800}, {300, 300}},
        {"only shrink cuts without enlarging", {800, 200, SizeMode::Pixel, Fit::Fill, true},
         {400, 300}, {400, 200}, {400, 300}, {400, 200}},
        {"only shrink, within", {800, 800, SizeMode::Pixel, Fit::Fill, true}, {400, 300},
         {400, 300}, {400, 300}, {400, 300}},
        {"a thin line keeps a pixel", {100, 100, SizeMode::Pixel, Fit::Fill}, {10000, 2},
         {100, 100}, {500000, 100}, {2, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TargetSize(c.request, c.original), c.expected);
        EXPECT_EQ(CoverSize(c.request, c.original), c.cover);
        // The shape is that of the size written, not the size asked for. With only-shrink, 800 x
        // 200 becomes 400 x 200, which keeps 400 x 200 of the original; the shape asked for would
        // have kept 400 x 100.
        EXPECT_EQ(CutToShape(c.original, c.expected), c.kept);
    }
}

// A padded copy is exactly the size asked for, its picture fitted inside.
TEST(TargetSize, PadFitsThePictureAndKeepsTheSizeExactly)
{
    // The wide band scales the picture by 40 / 300, so its width is 53.33, rounded to 53.
    // Only-shrink limits the picture and not the canvas: 400 x 300 stays as it is within the 800 x
    // 800 written.
    const struct {
        const char* what;
        SizeRequest request;
        PixelSize original;
        PixelSize expected;  // what is written
        PixelSize picture;   // what the whole picture is scaled to
    } cases[] = {
        {"landscape into a square", {80, 80, SizeMode::Pixel, Fit::Pad}, {400, 300}, {80, 80},
         {80, 60}},
        {"portrait into a square", {80, 80, SizeMode::Pixel, Fit::Pad}, {300, 400}, {80, 80},
         {60, 80}},
        {"a wide band", {120, 40, SizeMode::Pixel, Fit::Pad}, {400, 300}, {120, 40}, {53, 40}},
        {"a small one enlarged", {800, 800, SizeMode::Pixel, Fit::Pad}, {400, 300}, {800, 800},
         {800, 600}},
        {"only shrink pads without enlarging", {800, 800, SizeMode::Pixel, Fit::Pad, true},
         {400, 300}, {800, 800}, {400, 300}},
        {"only shrink, larger", {200, 200, SizeMode::Pixel, Fit::Pad, true}, {400, 300},
         {200, 200}, {200, 150}},
        {"percentages are not padded", {50, 50, SizeMode::Percentage, Fit::Pad}, {400, 300},
         {200, 150}, {200, 150}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TargetSize(c.request, c.original), c.expected);
        // For Pad, CoverSize gives the picture fitted inside the canvas, so it may be smaller than
        // the size written.
        EXPECT_EQ(CoverSize(c.request, c.original), c.picture);
    }
}

TEST(RequestCheck, AnOutputFormatWithoutAHandlerIsRefusedByName)
{
    TempDir dir;
    // Which formats have a handler depends on the build, so the same lookup decides which answer
    // is expected.
    for (const SaveAsChoice& choice : kSaveAsChoices) {
        BatchRequest request{dir.Path(), dir.Path(), 10, 10};
        request.saveAs = choice.format;
        const wxString problem = FindRequestProblem(request);
        if (choice.format == SaveAs::Same || FindSaveAsHandler(choice.format))
            EXPECT_EQ(problem, "") << choice.word;
        else
            EXPECT_EQ(problem, wxString(choice.label) +
                                   " files cannot be written: no handler for them is registered.");
    }
}

TEST(TargetSize, LimitsOnSideAndArea)
{
    // 65535 x 4096 lies just below 2^28 pixels, so here both the longest side and nearly the
    // largest area are allowed. One more column on 16384 x 16384 passes the area limit.
    EXPECT_TRUE(IsAcceptableSize({65535, 4096}));
    EXPECT_TRUE(IsAcceptableSize({16384, 16384}));  // exactly 2^28
    EXPECT_FALSE(IsAcceptableSize({65536, 1}));
    EXPECT_FALSE(IsAcceptableSize({16385, 16384}));
    EXPECT_FALSE(IsAcceptableSize({0, 10}));
    EXPECT_FALSE(IsAcceptableSize({10, -1}));

    // The product is far beyond the range of long. It must not wrap round to a small size that
    // would then be accepted.
    const SizeRequest huge{LONG_MAX, LONG_MAX, SizeMode::Percentage};
    EXPECT_FALSE(IsAcceptableSize(TargetSize(huge, {65535, 65535})));
}

TEST(RequestCheck, RefusesWhatCannotRunAndNamesIt)
{
    TempDir dir;
    const wxString source = dir.MakeSubdir("in");
    const wxString destination = dir.MakeSubdir("out");
    // A path that exists but is no folder, for the last case below.
    WriteBytes(dir.File("plain-file"), "x");

    // 70000 passes the limit on a side, and 20000 x 20000 is 400 million pixels, above 2^28.
    // 100000 percent is accepted, since its result depends on each picture. The slash after the
    // missing source marks it as a folder and not a file name.
    const struct {
        const char* what;
        wxString source, destination;
        long width, height;
        SizeMode mode;
        const char* expectedPart;  // empty: accepted
    } cases[] = {
        {"good pixels", source, destination, 100, 100, SizeMode::Pixel, ""},
        {"good percent", source, destination, 50, 50, SizeMode::Percentage, ""},
        {"pattern source", source + "/*.png", destination, 50, 50, SizeMode::Percentage, ""},
        {"huge percent is checked per file", source, destination, 100000, 100000,
         SizeMode::Percentage, ""},
        {"zero width", source, destination, 0, 10, SizeMode::Pixel, "width"},
        {"negative height", source, destination, 10, -4, SizeMode::Percentage, "height"},
        {"side too large", source, destination, 70000, 10, SizeMode::Pixel, "too large"},
        {"area too large", source, destination, 20000, 20000, SizeMode::Pixel, "too large"},
        {"missing source", dir.File("nope") + "/", destination, 10, 10, SizeMode::Pixel,
         "source folder"},
        {"missing destination", source, dir.File("nope"), 10, 10, SizeMode::Pixel, "destination"},
        {"destination is a file", source, dir.File("plain-file"), 10, 10, SizeMode::Pixel,
         "destination"},
    };
    for (const auto& c : cases) {
        BatchRequest request{c.source, c.destination, c.width, c.height, c.mode};
        const wxString problem = FindRequestProblem(request);
        // Handled apart because a string always contains the empty string, so Contains would let a
        // good request pass even with a problem reported.
        if (*c.expectedPart == '\0')
            EXPECT_TRUE(problem.empty()) << c.what << ": " << problem;
        else
            EXPECT_TRUE(problem.Contains(c.expectedPart)) << c.what << ": " << problem;
    }
}
