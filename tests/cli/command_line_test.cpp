/*
 * Runs the batch program with whole argument lists and compares exit status, both output streams
 * and the resulting folders with what is expected. The fixture gives each test a source folder
 * with two pictures and an empty destination; Expand turns table arguments into real paths, and
 * Written reads the destination back as names and sizes. Across the tests, status 0 stands for a
 * run that succeeded, 1 for one that had to leave out or skip a source, and 2 for one refused
 * before it wrote anything. Tables run row by row within one test, so whatever a row changes in
 * the folders is still there for the next unless the loop replaces or removes it.
 */
#include <map>
#include <vector>

#include <gtest/gtest.h>

#ifdef __UNIX__
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include "tests/support/batch_program.h"
#include "tests/support/external_tools.h"
#include "tests/support/test_images.h"

// These tests run the program itself, as a script would, and look at its exit
// status, what it prints and the files it leaves.

namespace {

using Sizes = std::map<wxString, wxSize>;

// GoogleTest builds a new fixture object for each test, so tests may damage, add or lock files in
// these folders without touching one another. Rows of a table share one object and get no such
// separation.
class CommandLineTest : public testing::Test {
protected:
    void SetUp() override
    {
        in = dir.MakeSubdir("in");
        out = dir.MakeSubdir("out");
        // The expected sizes in the tables are worked out from these two. The shapes differ on
        // purpose of the fitting rows: 640x480 is 4:3 and 300x200 is 3:2, so the same box gives
        // different heights.
        WriteTestImage(wxFileName(in, "photo.jpg").GetFullPath(), 640, 480, wxBITMAP_TYPE_JPEG);
        WriteTestImage(wxFileName(in, "chart.png").GetFullPath(), 300, 200, wxBITMAP_TYPE_PNG);
    }

    // Everything in the destination folder, hidden files included, with its size.
    Sizes Written() const
    {
        // The map sorts by name, so the order in which the folder is listed does not matter.
        // Comparing it with an expected map also fails on any extra entry, such as a temporary
        // file left behind.
        Sizes written;
        wxDir folder(out);
        wxString name;
        for (bool more = folder.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
             more; more = folder.GetNext(&name))
            written[name] = ReadImageSize(wxFileName(out, name).GetFullPath());
        return written;
    }

    // A table's arguments name this test's folders as <in>, <out> and <root>.
    std::vector<wxString> Expand(const std::vector<const char*>& args) const
    {
        std::vector<wxString> expanded;
        // Taken by value, so each argument becomes a new wxString that Replace may change. Text
        // without a placeholder passes through as it is, which lets the tables send their expected
        // messages through here as well as their arguments.
        for (wxString arg : args) {
            arg.Replace("<in>", in);
            arg.Replace("<out>", out);
            arg.Replace("<root>", dir.Path());
            expanded.push_back(arg);
        }
        return expanded;
    }

    TempDir dir;
    // Expand and Written read these at the time of the call. A test that points out at another
    // folder must do so before it expands its arguments, or the program would write to one folder
    // and the check would look in another.
    wxString in, out;
};

}  // namespace

TEST_F(CommandLineTest, GoodRunsWriteEveryImageAtItsSizeAndPrintNothing)
{
    // Fitting takes the smaller scale: for the photo 100/640, which makes 480 into 75, and for the
    // chart 100/300, which makes 200 into 66.67, rounded to 67. Plain pixels stretch both pictures
    // to 100x80 whatever their shape. With 50% by 25% the photo becomes 320x120. In the counted
    // names, {n:2} fills up to two digits, and chart comes before photo, so a start number of 5
    // gives 05-chart.png and 06-photo.jpg.
    const struct {
        const char* what;
        std::vector<const char*> args;
        Sizes expected;
    } cases[] = {
        {"pixels",
         {"--width", "100", "--height", "80", "<in>", "<out>"},
         {{"chart.png", {100, 80}}, {"photo.jpg", {100, 80}}}},
        {"fitted inside",
         {"--fit", "--width", "100", "--height", "100", "<in>", "<out>"},
         {{"chart.png", {100, 67}}, {"photo.jpg", {100, 75}}}},
        {"filled and cut",
         {"--fill", "--width", "100", "--height", "100", "<in>", "<out>"},
         {{"chart.png", {100, 100}}, {"photo.jpg", {100, 100}}}},
        {"fitted and padded",
         {"--pad", "--background", "#102030", "--width", "100", "--height", "100", "<in>",
          "<out>"},
         {{"chart.png", {100, 100}}, {"photo.jpg", {100, 100}}}},
        {"percentages",
         {"--percent", "--width", "50", "--height", "50", "<in>", "<out>"},
         {{"chart.png", {150, 100}}, {"photo.jpg", {320, 240}}}},
        {"numbers read as the window reads them",
         {"--percent", "--width=50%", "--height", " 25%", "<in>/", "<out>/"},
         {{"chart.png", {150, 50}}, {"photo.jpg", {320, 120}}}},
        {"one thread, options after the folders",
         {"<in>", "<out>", "--threads", "1", "--width", "64", "--height", "48"},
         {{"chart.png", {64, 48}}, {"photo.jpg", {64, 48}}}},
        {"each filter by name",
         {"--filter", "nearest", "--width", "30", "--height", "20", "<in>", "<out>"},
         {{"chart.png", {30, 20}}, {"photo.jpg", {30, 20}}}},
        {"a name pattern, quietly",
         {"--quiet", "--percent", "--width", "10", "--height", "10", "<in>/*.png", "<out>"},
         {{"chart.png", {30, 20}}}},
        {"names counted from a start number",
         {"--name", "{n:2}-{name}", "--start-number", "5", "--percent", "--width", "10",
          "--height", "10", "<in>", "<out>"},
         {{"05-chart.png", {30, 20}}, {"06-photo.jpg", {64, 48}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets an empty destination, since copies left by the row before would show up in
        // Written and break the exact comparison.
        TempDir fresh;
        out = fresh.Path();
        const ProgramOutcome outcome = RunBatchProgram(Expand(c.args));
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.err, "");
        // Only some rows pass --quiet, so a run without it must be just as silent when nothing
        // went wrong.
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(Written(), c.expected);
    }
}

TEST_F(CommandLineTest, BadArgumentsAreRefusedWithStatus2BeforeAnythingIsWritten)
{
    // Lies beside the source and destination folders, not in them, so it is neither taken as a
    // source nor counted by Written.
    WriteBytes(dir.File("notes.txt"), "not a folder");
    // Each row breaks one rule and keeps the rest of its arguments valid, so that the message can
    // be put down to that rule. Limits are tried at their edge: shards count from 0, so with N = 3
    // the last is 2/3 and 3/3 is refused; quality fails at 0 and at 101. The missing width value
    // stands last, where no argument follows that could be taken for it. A missing path ending in
    // a slash is reported as a folder, the same path without it as a pattern that matches no file.
    const struct {
        const char* what;
        std::vector<const char*> args;
        // May be just the telling part of the message, and may hold placeholders, as the row with
        // every source missing does.
        const char* message;
    } cases[] = {
        {"missing width", {"--height", "50", "<in>", "<out>"},
         "The width must be a whole number greater than 0."},
        {"width without its number", {"<in>", "<out>", "--height", "50", "--width"},
         "'width' requires a value"},
        {"fit and fill together", {"--fit", "--fill", "--width", "5", "--height", "5", "<in>", "<out>"},
         "--fit and --fill cannot be used together: choose one."},
        {"pad and fit together",
         {"--pad", "--fit", "--width", "5", "--height", "5", "<in>", "<out>"},
         "--pad cannot be used with --fit or --fill: choose one."},
        {"background of no colour",
         {"--pad", "--background", "purple", "--width", "5", "--height", "5", "<in>", "<out>"},
         "The background must be a colour such as #FFFFFF, white or black, not \"purple\"."},
        {"background of too few digits",
         {"--pad", "--background", "#FFF", "--width", "5", "--height", "5", "<in>", "<out>"},
         "The background must be a colour"},
        {"zero width", {"--width", "0", "--height", "50", "<in>", "<out>"},
         "The width must be a whole number greater than 0."},
        {"negative height", {"--width", "50", "--height", "-5", "<in>", "<out>"},
         "The height must be a whole number greater than 0."},
        {"height that is no number", {"--width", "50", "--height", "abc", "<in>", "<out>"},
         "The height must be a whole number greater than 0."},
        {"empty height", {"--width", "50", "--height", "", "<in>", "<out>"},
         "The height must be a whole number greater than 0."},
        {"size no one could mean", {"--width", "70000", "--height", "10", "<in>", "<out>"},
         "70000 x 10 pixels is too large"},
        {"zero threads", {"--threads", "0", "--width", "5", "--height", "5", "<in>", "<out>"},
         "The number of threads must be a whole number greater than 0."},
        {"threads that are no number",
         {"--threads", "two", "--width", "5", "--height", "5", "<in>", "<out>"},
         "'two' is not a correct numeric value"},
        {"missing source folder", {"--width", "5", "--height", "5", "<root>/none/", "<out>"},
         "does not exist"},
        {"source matching no file", {"--width", "5", "--height", "5", "<root>/none", "<out>"},
         "No file matches"},
        {"empty source", {"--width", "5", "--height", "5", "", "<out>"},
         "The source must name a folder"},
        {"destination that is a file",
         {"--width", "5", "--height", "5", "<in>", "<root>/notes.txt"},
         "does not exist or is not a folder"},
        {"missing destination folder", {"--width", "5", "--height", "5", "<in>", "<root>/none"},
         "does not exist or is not a folder"},
        {"destination left out", {"--width", "5", "--height", "5", "<in>"},
         "Give the DESTINATION folder after the sources, or --next-to-originals."},
        {"name with a folder separator",
         {"--name", "small/{name}", "--width", "5", "--height", "5", "<in>", "<out>"},
         "contains a folder separator"},
        {"name of an unknown field",
         {"--name", "{size}", "--width", "5", "--height", "5", "<in>", "<out>"},
         "unknown field {size}"},
        {"start number below 0",
         {"--start-number", "-3", "--width", "5", "--height", "5", "<in>", "<out>"},
         "The start number must be a whole number from 0 up."},
        {"start number that is no number",
         {"--start-number", "first", "--width", "5", "--height", "5", "<in>", "<out>"},
         "The start number must be a whole number from 0 up."},
        {"counter of no width",
         {"--name", "{n:0}", "--width", "5", "--height", "5", "<in>", "<out>"},
         "the counter's width must be a whole number from 1 to 9"},
        {"date of no date format",
         {"--name", "{date:%Q}", "--width", "5", "--height", "5", "<in>", "<out>"},
         "which is no date format"},
        {"every source missing",
         {"--width", "5", "--height", "5", "<root>/a.jpg", "<root>/b.jpg", "<out>"},
         "\"<root>/b.jpg\" was left out: it does not exist."},
        {"no arguments at all", {}, "'SOURCE' was not specified"},
        {"unknown option", {"--width", "5", "--height", "5", "--fast", "<in>", "<out>"},
         "Unknown long option 'fast'"},
        {"shard K equal to N", {"--shard", "3/3", "--width", "5", "--height", "5", "<in>", "<out>"},
         "The shard must be K/N, with N at least 1 and K from 0 to N-1."},
        {"shard K beyond N", {"--shard", "7/3", "--width", "5", "--height", "5", "<in>", "<out>"},
         "The shard must be K/N"},
        {"shard of no parts", {"--shard", "0/0", "--width", "5", "--height", "5", "<in>", "<out>"},
         "The shard must be K/N"},
        {"negative shard", {"--shard", "-1/3", "--width", "5", "--height", "5", "<in>", "<out>"},
         "The shard must be K/N"},
        {"shard without N", {"--shard", "1", "--width", "5", "--height", "5", "<in>", "<out>"},
         "The shard must be K/N"},
        {"shard that is no number",
         {"--shard", "a/b", "--width", "5", "--height", "5", "<in>", "<out>"},
         "The shard must be K/N"},
        {"unknown format", {"--format", "gif", "--width", "5", "--height", "5", "<in>", "<out>"},
         "The format must be one of same, jpeg, png, webp, avif, jxl and heic, not \"gif\"."},
        {"unknown filter", {"--filter", "bicubic", "--width", "5", "--height", "5", "<in>", "<out>"},
         "The filter must be one of lanczos3, area, mitchell and nearest, not \"bicubic\"."},
        {"print resolution of 0",
         {"--dpi", "0", "--width", "5", "--height", "5", "<in>", "<out>"},
         "The print resolution must be a whole number from 1 to 65535 dots per inch."},
        {"print resolution beyond JFIF's",
         {"--dpi", "70000", "--width", "5", "--height", "5", "<in>", "<out>"},
         "The print resolution must be a whole number from 1 to 65535 dots per inch."},
        {"quality 0", {"--quality", "0", "--width", "5", "--height", "5", "<in>", "<out>"},
         "The quality must be a whole number from 1 to 100."},
        {"quality over 100", {"--quality", "101", "--width", "5", "--height", "5", "<in>", "<out>"},
         "The quality must be a whole number from 1 to 100."},
    };
    // All rows share the fixture's destination, which must stay empty throughout: a file written
    // by one row would fail the check in that row and in those after it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramOutcome outcome = RunBatchProgram(Expand(c.args));
        EXPECT_EQ(outcome.status, 2);
        // The message is expanded like the arguments, because the program prints real paths where
        // the table says <root>.
        EXPECT_TRUE(outcome.err.Contains(Expand({c.message}).front())) << outcome.err;
        EXPECT_EQ(outcome.out, "");
        EXPECT_TRUE(Written().empty());
    }
}

// Files (and folders) picked one by one, as a file manager hands them over.
TEST_F(CommandLineTest, SeveralSourcesAreTakenAsOneSelection)
{
    // A sibling of the source folder, reached in the table as <root>/more, so that a selection can
    // span two folders.
    const wxString more = dir.MakeSubdir("more");
    // At 50% these become 20x40 and 10x10, the sizes expected below.
    WriteTestImage(wxFileName(more, "tree.png").GetFullPath(), 40, 80, wxBITMAP_TYPE_PNG);
    WriteTestImage(wxFileName(more, "sky.png").GetFullPath(), 20, 20, wxBITMAP_TYPE_PNG);
    // In a name pattern {width} is the width of the copy, not of the source: the 300-pixel chart
    // at 50% becomes chart-150.png. Without a pattern, copies next to the originals carry their
    // new size in brackets. One missing path among good ones turns the status to 1 but does not
    // stop the others from being written.
    const struct {
        const char* what;
        std::vector<const char*> args;
        long status;
        Sizes written;                   // into <out>
        // Compared position by position, so names must stand in the order FileNamesIn returns
        // them: "photo (320x240).jpg" comes before "photo.jpg" because a space sorts before a dot.
        std::vector<wxString> inFolder;  // <in> afterwards
        std::vector<wxString> inMore;    // <root>/more afterwards
        const char* err;                 // a part of standard error
    } cases[] = {
        {"two files of two folders",
         {"--percent", "--width", "50", "--height", "50", "<in>/photo.jpg", "<root>/more/tree.png",
          "<out>"},
         0,
         {{"photo.jpg", {320, 240}}, {"tree.png", {20, 40}}},
         {"chart.png", "photo.jpg"},
         {"sky.png", "tree.png"},
         ""},
        {"a file and a folder, named by a pattern",
         {"--name", "{name}-{width}", "--percent", "--width", "50", "--height", "50",
          "<in>/chart.png", "<root>/more", "<out>"},
         0,
         {{"chart-150.png", {150, 100}}, {"sky-10.png", {10, 10}}, {"tree-20.png", {20, 40}}},
         {"chart.png", "photo.jpg"},
         {"sky.png", "tree.png"},
         ""},
        {"next to the originals",
         {"--next-to-originals", "--percent", "--width", "50", "--height", "50", "<in>/photo.jpg",
          "<root>/more/tree.png"},
         0,
         {},
         {"chart.png", "photo (320x240).jpg", "photo.jpg"},
         {"sky.png", "tree (20x40).png", "tree.png"},
         ""},
        {"one file",
         {"--width", "10", "--height", "10", "<in>/chart.png", "<out>"},
         0,
         {{"chart.png", {10, 10}}},
         {"chart.png", "photo.jpg"},
         {"sky.png", "tree.png"},
         ""},
        {"a missing path among good ones",
         {"--width", "10", "--height", "10", "<in>/chart.png", "<in>/gone.png",
          "<root>/more/sky.png", "<out>"},
         1,
         {{"chart.png", {10, 10}}, {"sky.png", {10, 10}}},
         {"chart.png", "photo.jpg"},
         {"sky.png", "tree.png"},
         "\"<in>/gone.png\" was left out: it does not exist."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir fresh;
        // Only the destination is new for each row; the two source folders are shared, which is
        // why they are tidied at the end of the loop.
        out = fresh.Path();
        const ProgramOutcome outcome = RunBatchProgram(Expand(c.args));
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_TRUE(outcome.err.Contains(Expand({c.err}).front())) << outcome.err;
        EXPECT_EQ(Written(), c.written);
        // The source folders are compared too, so a copy that lands beside its original by
        // mistake, or an original that disappears, fails the row.
        EXPECT_EQ(FileNamesIn(in), c.inFolder);
        EXPECT_EQ(FileNamesIn(more), c.inMore);
        // What a case made next to the originals goes before the next.
        for (const wxString& name : FileNamesIn(in))
            if (name != "chart.png" && name != "photo.jpg")
                wxRemoveFile(wxFileName(in, name).GetFullPath());
        // The same for the second folder: "tree (20x40).png" left here would fail the inMore check
        // of the next row. The list of names is complete before the first file is removed, so
        // removing does not disturb the loop.
        for (const wxString& name : FileNamesIn(more))
            if (name != "sky.png" && name != "tree.png")
                wxRemoveFile(wxFileName(more, name).GetFullPath());
    }
}

TEST_F(CommandLineTest, CorruptFileIsNamedAndTheOthersAreStillWritten)
{
    // Opens with the JPEG start marker and the marker of an APP0 segment, so it looks like a JPEG
    // at first, but plain text follows where the segment should be. The space after \xE0 also ends
    // the hex escape.
    WriteBytes(wxFileName(in, "broken.jpg").GetFullPath(), "\xFF\xD8\xFF\xE0 not really a JPEG");
    const ProgramOutcome outcome =
        RunBatchProgram(Expand({"--width", "32", "--height", "24", "<in>", "<out>"}));
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(outcome.err.Contains("\"broken.jpg\" was skipped")) << outcome.err;
    // The broken file must leave no trace in the destination, not even an empty or partial copy.
    EXPECT_EQ(Written(), (Sizes{{"chart.png", {32, 24}}, {"photo.jpg", {32, 24}}}));
}

TEST_F(CommandLineTest, FileWrittenWithALossIsNamedAndTheRunStillSucceeds)
{
    // An EXIF block with no valid byte order right after the start marker:
    // the pixels are fine, the metadata is not.
    const wxString damaged = wxFileName(in, "damaged.jpg").GetFullPath();
    WriteTestImage(damaged, 64, 48, wxBITMAP_TYPE_JPEG);
    std::string bytes;
    {
        // The inner block closes the reader before WriteBytes replaces the same file.
        wxFFile file(damaged, "rb");
        bytes.resize(file.Length());
        ASSERT_EQ(file.Read(&bytes[0], bytes.size()), bytes.size());
    }
    // The length is given because the literal holds zero bytes, at which a plain conversion would
    // stop. A valid block has II or MM where ZZ stands. The whole comes to 6 + 3 + 29 = 38 bytes.
    const std::string exif = std::string("Exif\0\0", 6) + "ZZ*" + std::string(29, '\0');
    // Position 2 is just past the two-byte start marker. The segment's length field is two bytes,
    // high byte first, and counts itself: 38 + 2 = 40, so the high byte is 0 and the low one 40. A
    // longer block would need a real high byte once the sum passes 255.
    bytes.insert(2, std::string("\xff\xe1\0", 3) + static_cast<char>(exif.size() + 2) + exif);
    WriteBytes(damaged, bytes);

    const ProgramOutcome outcome =
        RunBatchProgram(Expand({"--width", "32", "--height", "24", "<in>", "<out>"}));
    // Losing metadata alone does not raise the status; the file is only named on standard error.
    EXPECT_EQ(outcome.status, 0);
    EXPECT_TRUE(outcome.err.Contains("damaged.jpg")) << outcome.err;
    EXPECT_EQ(Written(), (Sizes{{"chart.png", {32, 24}}, {"damaged.jpg", {32, 24}},
                                {"photo.jpg", {32, 24}}}));
}

TEST_F(CommandLineTest, DamagedJpegsAreReportedOnceEachAsProblemsOfTheirFiles)
{
    // The decoder's own complaints must not reach standard error bare, naming
    // no file: each comes once, in the line about its file.
    WriteDamagedJpegs(wxFileName(in, "cut.jpg").GetFullPath(),
                      wxFileName(in, "noscan.jpg").GetFullPath());

    // One thread keeps the two lines in the order of the files, which the comparison of the whole
    // text below depends on.
    const ProgramOutcome outcome = RunBatchProgram(
        Expand({"--threads", "1", "--width", "32", "--height", "24", "<in>", "<out>"}));
    EXPECT_EQ(outcome.status, 1);
    // Compared whole rather than searched, so a line printed twice or a bare complaint from the
    // decoder fails the test.
    EXPECT_EQ(std::string(outcome.err.utf8_str()),
              "\"cut.jpg\" was written, but its data is damaged (premature end of data segment); "
              "what could not be read was filled in\n"
              "\"noscan.jpg\" was skipped: it could not be read as an image (Invalid JPEG file "
              "structure: missing SOS marker)\n");
    // The cut picture still gets its full 32x24 copy, while the one without a scan leaves none.
    EXPECT_EQ(Written(), (Sizes{{"chart.png", {32, 24}}, {"cut.jpg", {32, 24}},
                                {"photo.jpg", {32, 24}}}));
}

#ifdef __UNIX__
TEST_F(CommandLineTest, SourceFolderThatCannotBeReadIsReportedNotTakenForEmpty)
{
    // Root reads every folder, so the program runs as an ordinary user, who
    // may pass through the test's folder but not list the source.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root, to run the program as the user nobody";
    // The ordinary user must be able to pass through the test's folder and write to the
    // destination; otherwise the run could fail for a reason other than the locked source.
    ASSERT_EQ(chmod(dir.Path().fn_str(), 0755), 0);
    ASSERT_EQ(chmod(out.fn_str(), 0777), 0);
    ASSERT_EQ(chmod(in.fn_str(), 0), 0);

    // The second argument goes in front of the program's command, hence the space at its end.
    // Clearing the groups keeps root's own from granting the user any access.
    const ProgramOutcome outcome =
        RunBatchProgram(Expand({"--width", "32", "--height", "24", "<in>", "<out>"}),
                   "setpriv --reuid=nobody --regid=nogroup --clear-groups ");
    // Put back right after the run, ahead of the checks, so that the folder is usable again
    // whatever they find.
    chmod(in.fn_str(), 0755);
    EXPECT_EQ(outcome.status, 2);
    // The message must name the folder and be all that is printed; a status of 0 or a remark about
    // finding no images would mean it was taken for empty.
    const wxString expected = wxString::Format("The source folder \"%s\" cannot be read.\n", in);
    EXPECT_EQ(std::string(outcome.err.utf8_str()), std::string(expected.utf8_str()));
    EXPECT_TRUE(Written().empty());
}
#endif

TEST_F(CommandLineTest, SrgbConvertsTheColoursAndLeavesTheProfileOut)
{
    SKIP_WITHOUT_EXTERNAL_TOOLS();
    const wxString adobeRgb = "/usr/share/color/icc/ghostscript/a98.icc";
    if (!wxFileExists(adobeRgb))
        GTEST_SKIP() << "no Adobe RGB profile at " << adobeRgb;
    const wxString photo = wxFileName(in, "photo.jpg").GetFullPath();
    // Embeds the profile in the photo itself. Without -overwrite_original, ExifTool would keep a
    // backup file beside it in the source folder.
    RunExiftool({"-q", "-overwrite_original", "-ICC_Profile<=" + adobeRgb, photo});
    // Both runs write to this path, so the second has to replace the first copy before its tag is
    // read.
    const wxString copy = wxFileName(out, "photo.png").GetFullPath();
    const wxString profile = "Artifex Software A98 ICC Profile";
    // The run without the option comes first and shows that the profile normally survives the
    // change to PNG, so its absence in the second run can be put down to --srgb.
    for (const bool srgb : {false, true}) {
        SCOPED_TRACE(srgb ? "--srgb" : "without --srgb");
        std::vector<wxString> arguments{"--quiet", "--format", "png", "--width", "64",
                                        "--height", "48", photo, out};
        if (srgb)
            arguments.insert(arguments.begin(), "--srgb");
        ASSERT_EQ(RunBatchProgram(arguments).status, 0);
        EXPECT_EQ(ExifTag(copy, "ProfileDescription"), srgb ? "" : profile);
    }
}

TEST_F(CommandLineTest, HelpAndVersionGoToStandardOutput)
{
    const ProgramOutcome help = RunBatchProgram({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    // A new option belongs in this list too; each part is searched for by itself, so a failure
    // names the one that is missing.
    for (const char* part : {"Usage: toskavel-batch", "SOURCE... DESTINATION",
                             "--next-to-originals SOURCE...", "--width", "--height", "--percent",
                             "--threads", "--quiet", "--version", "--recursive", "--fit", "--fill",
                             "--keep-dates", "--shrink-only", "--format", "--filter", "--strip-private",
                             "--srgb", "--quality", "--shard", "--name", "--start-number", "--pad",
                             "--background", "--dpi", "--progressive"})
        EXPECT_TRUE(help.out.Contains(part)) << part;

    const ProgramOutcome version = RunBatchProgram({"--version"});
    EXPECT_EQ(version.status, 0);
    // Starting from a wxString makes both plus signs join text, which two plain character pointers
    // could not do.
    EXPECT_EQ(version.out, wxString("toskavel-batch ") + TOSKAVEL_VERSION + "\n");
}

TEST_F(CommandLineTest, ThreeShardsWriteTheWholeTreeEachFileOnce)
{
    std::vector<wxString> all;
    // Spreads the files over three subfolders by remainder: p00 and p03 go to d0, p04 to d1. Each
    // folder is therefore asked for four times, which Mkdir accepts with wxPATH_MKDIR_FULL even
    // when it already exists.
    for (int i = 0; i < 12; ++i) {
        const wxString folder = wxFileName(in, wxString::Format("d%d", i % 3)).GetFullPath();
        wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        const wxString name = wxString::Format("p%02d.png", i);
        WriteTestImage(wxFileName(folder, name).GetFullPath(), 20, 10, wxBITMAP_TYPE_PNG);
        // Written with a forward slash on every platform, to match the keys built below with
        // wxPATH_UNIX.
        all.push_back(wxString::Format("d%d/", i % 3) + name);
    }
    std::map<wxString, int> written;
    for (const char* shard : {"0/3", "1/3", "2/3"}) {
        SCOPED_TRACE(shard);
        // Each shard writes to its own folder, since in a shared one a file written by two shards
        // would look like one.
        TempDir part;
        const ProgramOutcome outcome = RunBatchProgram({"--recursive", "--shard", shard, "--width", "10",
                                                       "--height", "5", in, part.Path()});
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        wxArrayString files;
        wxDir::GetAllFiles(part.Path(), &files);
        for (const wxString& file : files) {
            // Cutting off the shard's folder gives the same picture the same key in each run, so a
            // second copy raises its count to 2.
            wxFileName name(file);
            name.MakeRelativeTo(part.Path());
            ++written[name.GetFullPath(wxPATH_UNIX)];
        }
    }
    // 12 files and 2 from the fixture make 14. This must come before the lookups below, because
    // operator[] adds an entry for a name that is missing and would change the size.
    EXPECT_EQ(written.size(), all.size() + 2) << "the two images of the fixture are in too";
    // A picture that no shard wrote reads as 0 here, and one written twice as 2.
    for (const wxString& name : all)
        EXPECT_EQ(written[name], 1) << name;
    EXPECT_EQ(written["photo.jpg"], 1);
    EXPECT_EQ(written["chart.png"], 1);
}

// The program replaces originals without asking, as scripts expect, but says
// how many it replaced.
TEST_F(CommandLineTest, OriginalsReplacedByTheirCopiesAreCountedOnStandardError)
{
    // The order of the rows matters: the one with new names leaves two more pictures in the source
    // folder, and a later row replacing the originals there would count four instead of two.
    const struct {
        const char* what;
        std::vector<const char*> args;
        const char* told;  // nullptr: nothing said about originals
    } rows[] = {
        {"into the source folder", {"<in>", "<in>"}, "2 originals were replaced by their copies."},
        {"one file into its own folder", {"<in>/photo.jpg", "<in>"},
         "1 original was replaced by its copy."},
        {"next to the originals under their names", {"--next-to-originals", "--name", "{name}", "<in>"},
         "2 originals were replaced by their copies."},
        {"next to the originals under new names", {"--next-to-originals", "<in>"}, nullptr},
        {"into another folder", {"<in>", "<out>"}, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Made anew for each row, because a row that replaces the originals leaves them at 32x24.
        WriteTestImage(wxFileName(in, "photo.jpg").GetFullPath(), 640, 480, wxBITMAP_TYPE_JPEG);
        WriteTestImage(wxFileName(in, "chart.png").GetFullPath(), 300, 200, wxBITMAP_TYPE_PNG);
        std::vector<const char*> args = {"--width", "32", "--height", "24"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        const ProgramOutcome outcome = RunBatchProgram(Expand(args));
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        if (row.told) {
            // The sentence must be the whole of standard error, singular or plural as the count
            // requires.
            EXPECT_EQ(outcome.err, wxString(row.told) + "\n");
            // The photo is a source in every row, so its size alone tells whether the originals
            // were really replaced: 32x24 if so, 640x480 if left alone.
            EXPECT_EQ(ReadImageSize(wxFileName(in, "photo.jpg").GetFullPath()), wxSize(32, 24));
        } else {
            EXPECT_FALSE(outcome.err.Contains("original")) << outcome.err;
            EXPECT_EQ(ReadImageSize(wxFileName(in, "photo.jpg").GetFullPath()), wxSize(640, 480));
        }
    }
}
