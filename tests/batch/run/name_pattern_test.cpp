/*
 * Checks how name patterns for copies are refused, analysed and filled in, and then how batch runs
 * use them. The table tests call the pattern functions directly, and the request tests stop at
 * FindRequestProblem without running a batch. The SelectionRunTest cases write real images into
 * temporary folders, run the batch at 50 percent and compare folder listings, image sizes and
 * reported problems with what the pattern should give.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include <wx/filename.h>

#include "batch/run/batch_run.h"
#include "batch/run/request_check.h"
#include "tests/support/run_record.h"
#include "tests/support/test_images.h"

namespace {

struct AppliedPattern {
    const char* pattern;
    const char* expected;
};

// beach.JPG of the folder Trip, the seventh file of its run, taken on
// 2024-07-14 at 10:30:05, made 800 x 600 in the preset Small.
NameFieldValues BeachValues()
{
    NameFieldValues values;
    values.name = "beach";
    values.preset = "Small";
    values.number = 7;
    // The upper case matters: {ext} gives the extension as it stands, so the table expects
    // beach_JPG.
    values.extension = "JPG";
    values.folder = "Trip";
    values.facts.size = {800, 600};
    values.facts.taken = wxDateTime(14, wxDateTime::Jul, 2024, 10, 30, 5);
    return values;
}

TEST(NamePattern, EachFieldTakesItsValue)
{
    // A closing brace with no opening one is plain text, so a}b passes through, while an opening
    // brace that is never closed is refused. {date} without a format gives year-month-day, and %%
    // inside a format gives one percent sign.
    const AppliedPattern cases[] = {
        {"{name}", "beach"},
        {"{width}", "800"},
        {"{height}", "600"},
        {"{name} ({width}x{height})", "beach (800x600)"},
        {"small-{name}", "small-beach"},
        {"{name}.{name}", "beach.beach"},
        {"{height}{width}", "600800"},
        {"plain", "plain"},
        {"a}b", "a}b"},
        {"{preset}", "Small"},
        {"{name}-{preset} {width}", "beach-Small 800"},
        {"shop-{n}", "shop-7"},
        {"shop-{n:3}", "shop-007"},
        {"{n:1}", "7"},
        {"{date} {name}", "2024-07-14 beach"},
        {"{date:%Y%m%d-%H%M%S}", "20240714-103005"},
        {"{date:%d.%m.%y}", "14.07.24"},
        {"{date:%Y}{date:%%}", "2024%"},
        {"{name}_{ext}", "beach_JPG"},
        {"{folder} {name}", "Trip beach"},
    };
    for (const AppliedPattern& c : cases) {
        SCOPED_TRACE(c.pattern);
        // Every pattern filled in here must also pass the check, so that the two functions agree
        // on what is valid.
        EXPECT_TRUE(FindNamePatternProblem(c.pattern).empty()) << FindNamePatternProblem(c.pattern);
        EXPECT_EQ(ApplyNamePattern(c.pattern, BeachValues()), c.expected);
    }
}

// The counter is as wide as its number once that has more digits than asked.
TEST(NamePattern, ACounterOutgrowsItsWidth)
{
    NameFieldValues values = BeachValues();
    values.number = 1234;
    EXPECT_EQ(ApplyNamePattern("{n:3}", values), "1234");
    // Zero is written like any other number: width 2 pads it to 00, and without a width it is
    // still 0 rather than nothing.
    values.number = 0;
    EXPECT_EQ(ApplyNamePattern("{n:2}-{n}", values), "00-0");
}

struct PatternKind {
    const char* pattern;
    bool waitsForCopy;    // named once the file is read and its copy made
    bool usesPreset;      // needs a preset
    bool tellsSizesApart; // several sizes can share a folder
    bool usesDate;        // needs the photo's date
};

TEST(NamePattern, WhatEachPatternNeeds)
{
    // The second row holds field names without braces, which must count as plain text. Width,
    // height and date come from the file or its copy, so a name with one of them has to wait; a
    // preset is known beforehand. {n} does not tell sizes apart, because all copies of one file
    // share its number.
    const PatternKind cases[] = {
        {"{name}", false, false, false, false},
        {"width height preset date", false, false, false, false},
        {"{name}-{width}", true, false, true, false},
        {"{height}", true, false, true, false},
        {"{name}-{preset}", false, true, true, false},
        {"{preset} {width}x{height}", true, true, true, false},
        {"{n:3} {ext} {folder}", false, false, false, false},
        {"{date} {name}", true, false, false, true},
        {"{date:%Y}-{preset}", true, true, true, true},
    };
    for (const PatternKind& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(NamePatternWaitsForCopy(c.pattern), c.waitsForCopy);
        EXPECT_EQ(NamePatternUsesPreset(c.pattern), c.usesPreset);
        EXPECT_EQ(NamePatternTellsSizesApart(c.pattern), c.tellsSizesApart);
        EXPECT_EQ(NamePatternUsesDate(c.pattern), c.usesDate);
    }
}

TEST(NamePattern, DefaultsKeepTheOriginalsApart)
{
    // The selection tests below pass true for copies that go next to their originals. There {name}
    // alone would land on the source itself, so that default adds the size, and beach.jpg gives
    // beach (32x24).jpg.
    EXPECT_EQ(DefaultNamePattern(false), "{name}");
    EXPECT_EQ(DefaultNamePattern(true), "{name} ({width}x{height})");
}

struct RefusedPattern {
    const char* pattern;
    const char* why;  // a part of the message
};

TEST(NamePattern, RefusedPatternsSayWhy)
{
    // Field names are case-sensitive, so {Name} and {N} are unknown. A counter width is a single
    // digit from 1 to 9, and a colon with nothing after it has a message of its own. Date formats
    // are searched for separators and control characters too, since their text ends up in the
    // name. The rows under the condition hold on Windows only, where a colon or a question mark
    // cannot be part of a file name.
    const RefusedPattern cases[] = {
        {"small/{name}", "folder separator"},
        {"", "leaves no name"},
        {"   ", "leaves no name"},
        {"..", "leaves no name"},
        {"{name", "without its"},
        {"{size}", "unknown field {size}"},
        {"{Name}", "unknown field {Name}"},
        {"tab\there{name}", "control character"},
        {"{n:0}", "width must be a whole number from 1 to 9"},
        {"{n:10}", "width must be a whole number from 1 to 9"},
        {"{n:x}", "width must be a whole number from 1 to 9"},
        {"{n:-2}", "width must be a whole number from 1 to 9"},
        {"{n:}", "no format after its colon"},
        {"{date:}", "no format after its colon"},
        {"{name:3}", "{name} takes no format"},
        {"{width:%Y}", "{width} takes no format"},
        {"{date:%Q}", "no date format"},
        {"{date:%Y%}", "no date format"},
        {"{date:%c}", "no date format"},
        {"{date:%D}", "no date format"},
        {"{date:%Y/%m}", "folder separator"},
        {"{date:%d\t}", "control character"},
        {"{N}", "unknown field {N}"},
#ifdef __WXMSW__
        {"{date:%H:%M}", "may not hold"},
        {"small\\{name}", "folder separator"},
        {"{name}?", "may not hold"},
        {"{name}:1", "may not hold"},
        {"<{name}>", "may not hold"},
#endif
    };
    for (const RefusedPattern& c : cases) {
        SCOPED_TRACE(c.pattern);
        const wxString problem = FindNamePatternProblem(c.pattern);
        EXPECT_TRUE(problem.Contains(c.why)) << problem;
        // The message quotes the whole pattern unchanged, including a raw tab; for the empty
        // pattern that leaves just a pair of quotes.
        EXPECT_TRUE(problem.Contains(wxString::Format("\"%s\"", c.pattern))) << problem;
    }
}

// The whole request is refused before a file is read.
TEST(NamePattern, ARefusedPatternStopsTheRequest)
{
    TempDir dir;
    BatchRequest request{dir.Path(), dir.Path(), 50, 50, SizeMode::Percentage};
    request.namePattern = "a/b";
    EXPECT_TRUE(FindRequestProblem(request).Contains("folder separator"));
    // Only the pattern differs from the refused request, so the refusal came from the pattern and
    // not from using one folder as both source and destination.
    request.namePattern = "{name}-{width}";
    EXPECT_EQ(FindRequestProblem(request), "");
}

// {preset} has nothing to stand for with a size of the user's own.
TEST(NamePattern, ThePresetFieldNeedsAPreset)
{
    TempDir dir;
    BatchRequest request{dir.Path(), dir.Path(), 50, 50, SizeMode::Percentage};
    request.namePattern = "{name}-{preset}";
    const wxString problem = FindRequestProblem(request);
    EXPECT_TRUE(problem.Contains("\"{name}-{preset}\" holds {preset}")) << problem;
    request.presetName = "Half";
    EXPECT_EQ(FindRequestProblem(request), "");
    // With the single name cleared, the list of presets has to satisfy {preset} alone, which shows
    // that either of the two is enough.
    request.presetName.clear();
    request.presets = {BuiltInPresets()[0], BuiltInPresets()[1]};
    EXPECT_EQ(FindRequestProblem(request), "");
}

// Runs over chosen files in two folders. Each test gets its own freshly written images, so a run
// may overwrite its sources without disturbing the next test. All sides are even, so halving needs
// no rounding and the sizes in the expected names are exact.
class SelectionRunTest : public testing::Test {
protected:
    void SetUp() override
    {
        photos = dir.MakeSubdir("Photos");
        trip = dir.MakeSubdir("Trip");
        WriteTestImage(In(photos, "beach.jpg"), 64, 48, wxBITMAP_TYPE_JPEG);
        WriteTestImage(In(photos, "left.png"), 30, 20, wxBITMAP_TYPE_PNG);
        WriteTestImage(In(trip, "hill.png"), 40, 80, wxBITMAP_TYPE_PNG);
    }
    static wxString In(const wxString& folder, const wxString& name)
    {
        return wxFileName(folder, name).GetFullPath();
    }
    // Source and destination stay empty because the selection names the files and the copies go
    // beside them. A test that wants a destination must set it and also switch nextToOriginals
    // off.
    BatchRequest Request(std::vector<wxString> selection) const
    {
        BatchRequest request{wxString(), wxString(), 50, 50, SizeMode::Percentage};
        request.selection = std::move(selection);
        request.nextToOriginals = true;
        request.namePattern = DefaultNamePattern(true);
        return request;
    }

    TempDir dir;
    wxString photos, trip;
    RunRecord observer;
};

TEST_F(SelectionRunTest, CopiesGoNextToTheirOriginalsUnderTheDefaultPattern)
{
    // left.png is not chosen, so it is left alone.
    const BatchRequest request = Request({In(trip, "hill.png"), In(photos, "beach.jpg")});
    ASSERT_EQ(FindRequestProblem(request), "");
    const BatchResult result = RunBatch(request, observer, 2);
    EXPECT_EQ(result.written, 2u);
    EXPECT_TRUE(observer.problems.empty());
    EXPECT_EQ(FileNamesIn(photos),
              (std::vector<wxString>{"beach (32x24).jpg", "beach.jpg", "left.png"}));
    EXPECT_EQ(FileNamesIn(trip), (std::vector<wxString>{"hill (20x40).png", "hill.png"}));
    EXPECT_EQ(ReadImageSize(In(photos, "beach (32x24).jpg")), wxSize(32, 24));
    // The originals are untouched.
    EXPECT_EQ(ReadImageSize(In(photos, "beach.jpg")), wxSize(64, 48));
    EXPECT_EQ(ReadImageSize(In(trip, "hill.png")), wxSize(40, 80));
}

TEST_F(SelectionRunTest, AFolderInASelectionGivesItsFiles)
{
    const BatchRequest request = Request({photos, In(trip, "hill.png")});
    const BatchResult result = RunBatch(request, observer);
    // The folder gives beach.jpg and left.png, and hill.png is named directly, which makes three.
    EXPECT_EQ(result.written, 3u);
    EXPECT_EQ(FileNamesIn(photos), (std::vector<wxString>{"beach (32x24).jpg", "beach.jpg",
                                                           "left (15x10).png", "left.png"}));
}

TEST_F(SelectionRunTest, SelectedFilesGoIntoADestinationUnderTheirNames)
{
    const wxString out = dir.MakeSubdir("out");
    BatchRequest request = Request({In(trip, "hill.png"), In(photos, "beach.jpg")});
    request.nextToOriginals = false;
    request.destination = out;
    // Files of two folders meet in one destination here. The pattern holds no size, so the copies
    // differ from their sources by the prefix alone and keep their extensions.
    request.namePattern = "small-{name}";
    RunBatch(request, observer);
    EXPECT_EQ(FileNamesIn(out), (std::vector<wxString>{"small-beach.jpg", "small-hill.png"}));
}

// Beside the originals, {name} alone asks for them to be replaced.
TEST_F(SelectionRunTest, ThePlainNameReplacesTheOriginalWhenAskedFor)
{
    BatchRequest request = Request({In(photos, "beach.jpg")});
    request.namePattern = "{name}";
    EXPECT_EQ(RunBatch(request, observer).written, 1u);
    EXPECT_EQ(FileNamesIn(photos), (std::vector<wxString>{"beach.jpg", "left.png"}));
    // The listing is the same as before the run, so only the halved size proves that beach.jpg was
    // replaced.
    EXPECT_EQ(ReadImageSize(In(photos, "beach.jpg")), wxSize(32, 24));
}

struct SizedCollision {
    const char* pattern;
    std::vector<wxString> chosen;   // in Photos; every copy is a PNG
    std::vector<wxString> written;  // in Photos, besides the originals
    const char* skipped;            // the file skipped, or nullptr
    const char* why;                // a part of its message
};

// Names that hold the size are known only once the copies are made; two
// files that get one name still follow the listing order, and no copy
// replaces another chosen file.
TEST_F(SelectionRunTest, SizedNamesFollowTheCollisionRule)
{
    // The first row names beach.png before beach.jpg, yet beach.jpg wins, so the order of choosing
    // does not decide. In the second row beach.jpg would become beach (32x24).png, which is itself
    // chosen, so beach.jpg is skipped, while the 10 x 10 file still gives its 5 x 5 copy.
    const SizedCollision cases[] = {
        // Both 64 x 48: both would be "beach (32x24).png"; beach.jpg comes first.
        {"{name} ({width}x{height})", {"beach.png", "beach.jpg"}, {"beach (32x24).png"},
         "beach.png", "is written under the same name"},
        {"{name} ({width}x{height})", {"beach.jpg", "beach (32x24).png"},
         {"beach (32x24) (5x5).png"}, "beach.jpg", "would replace a source file"},
        // Different sizes, different names.
        {"{name}-{width}", {"beach (32x24).png", "beach.png"},
         {"beach (32x24)-5.png", "beach-32.png"}, nullptr, ""},
    };
    for (const SizedCollision& c : cases) {
        SCOPED_TRACE(c.pattern);
        // Each row needs a folder of its own, because the copies of one row would show up in the
        // listing of the next.
        TempDir fresh;
        const wxString folder = fresh.MakeSubdir("Photos");
        WriteTestImage(In(folder, "beach.jpg"), 64, 48, wxBITMAP_TYPE_JPEG);
        WriteTestImage(In(folder, "beach.png"), 64, 48, wxBITMAP_TYPE_PNG);
        WriteTestImage(In(folder, "beach (32x24).png"), 10, 10, wxBITMAP_TYPE_PNG);
        std::vector<wxString> chosen;
        for (const wxString& name : c.chosen)
            chosen.push_back(In(folder, name));
        BatchRequest request = Request(chosen);
        request.namePattern = c.pattern;
        // One format for all is what lets beach.jpg and beach.png arrive at the same name.
        request.saveAs = SaveAs::Png;
        RunRecord record;
        // Three workers for two chosen files let the copies finish in either order, and the
        // outcome must not depend on it.
        RunBatch(request, record, 3);

        std::vector<wxString> expected = {"beach (32x24).png", "beach.jpg", "beach.png"};
        expected.insert(expected.end(), c.written.begin(), c.written.end());
        // Sorting has to come first, as std::unique drops only neighbouring repeats. In the first
        // row beach (32x24).png is listed twice, once as an existing file and once as the copy
        // that replaces it.
        std::sort(expected.begin(), expected.end());
        // A file that was not chosen is replaced as in any destination.
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        EXPECT_EQ(FileNamesIn(folder), expected);
        // This must end the test on a mismatch, since front() below needs at least one problem in
        // the list.
        ASSERT_EQ(record.problems.size(), c.skipped ? 1u : 0u);
        if (c.skipped) {
            EXPECT_FALSE(record.MessagesNaming(c.skipped).empty());
            EXPECT_TRUE(record.problems.front().Contains(c.why)) << record.problems.front();
        }
    }
}

}  // namespace
