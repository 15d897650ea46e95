/*
 * Runs RunBatch with its options on real picture files and checks what comes out: mirrored
 * folders, name clashes, fitting, output formats, transparency and shards. A test writes its
 * pictures below `in` with Image, builds a BatchRequest with Request and runs it with a RunRecord
 * as observer. It then compares the counts in the result, the recorded messages and the files on
 * disk as far as the option touches them. `in` and `out` are plain fields that a test may point
 * elsewhere, but Request copies them when it is called, so they have to be set before that.
 */
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/filename.h>

#include "batch/base/bytes.h"
#include "batch/run/batch_run.h"
#include "batch/run/file_bytes.h"
#include "tests/support/external_tools.h"
#include "tests/support/hidden_and_linked.h"
#include "tests/support/run_record.h"
#include "tests/support/test_images.h"

namespace {

// A failed read is reported with its reason but does not end the test; the caller then compares
// whatever bytes were read.
std::string Contents(const wxString& path)
{
    Bytes bytes;
    wxString reason;
    EXPECT_TRUE(ReadFileBytes(path, bytes, reason)) << path << ": " << reason;
    return std::string(bytes.begin(), bytes.end());
}

// Every file under `folder`, hidden ones included, by its path within it
// ("/" between folders), with its image size.
std::map<wxString, wxSize> Tree(const wxString& folder)
{
    std::map<wxString, wxSize> tree;
    wxArrayString files;
    // wxDIR_DIRS makes the walk go down into subfolders; the list still holds files alone, so an
    // empty folder does not show up in the map.
    wxDir::GetAllFiles(folder, &files, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
    for (const wxString& file : files) {
        wxFileName name(file);
        // The keys must not depend on the temporary folder or the platform's separator, or they
        // could not be compared with literals such as "one/a.png".
        name.MakeRelativeTo(folder);
        tree[name.GetFullPath(wxPATH_UNIX)] = ReadImageSize(file);
    }
    return tree;
}

// The type is found from the file's content, not its extension, so a JPEG that is merely named
// .png is told apart. A file that does not load gives wxBITMAP_TYPE_INVALID.
wxBitmapType FormatOf(const wxString& path)
{
    wxImage image;
    return image.LoadFile(path, wxBITMAP_TYPE_ANY) ? static_cast<wxBitmapType>(image.GetType())
                                                   : wxBITMAP_TYPE_INVALID;
}

class OptionsRun : public testing::Test {
protected:
    void SetUp() override
    {
        in = dir.MakeSubdir("in");
        out = dir.MakeSubdir("out");
    }
    // Names may hold folders, with "/" between them.
    static wxString Within(const wxString& folder, wxString name)
    {
        // On Windows "one/a.png" becomes "one\a.png", so the path has one kind of separator
        // throughout; elsewhere the replacement changes nothing.
        name.Replace("/", wxString(wxFILE_SEP_PATH));
        return folder + wxFILE_SEP_PATH + name;
    }
    wxString In(const wxString& name) const { return Within(in, name); }
    wxString Out(const wxString& name) const { return Within(out, name); }
    void Image(const wxString& name, int width, int height, wxBitmapType type)
    {
        wxFileName path(In(name));
        // Creates the missing parent folders, so that "one/two/b.jpg" can be written without
        // preparing "one" and "one/two"; folders that are already there are no error.
        path.Mkdir(wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        WriteTestImage(path.GetFullPath(), width, height, type);
    }

    // Takes `in` and `out` as they are at the time of the call. Changing either field afterwards
    // has no effect on a request already built.
    BatchRequest Request(long width, long height, SizeMode mode = SizeMode::Pixel) const
    {
        BatchRequest request;
        request.source = in;
        request.destination = out;
        request.width = width;
        request.height = height;
        request.mode = mode;
        return request;
    }

    TempDir dir;
    wxString in, out;
    // For tests with a single run. Those that run several batches make a record for each, so that
    // messages of one run are not counted in the next.
    RunRecord observer;
};

TEST_F(OptionsRun, SubfoldersAreMirroredWithoutHiddenFoldersLinksOrTheDestination)
{
    Image("top.jpg", 200, 100, wxBITMAP_TYPE_JPEG);
    Image("one/a.png", 200, 100, wxBITMAP_TYPE_PNG);
    Image("one/two/b.jpg", 200, 100, wxBITMAP_TYPE_JPEG);
    Image("one/two/three/c.png", 200, 100, wxBITMAP_TYPE_PNG);
    Image(".hidden/secret.jpg", 200, 100, wxBITMAP_TYPE_JPEG);
    ASSERT_TRUE(Hide(In(".hidden")));
    // Following the link would list the three files below "one" a second time, giving 7 files
    // instead of 4.
    ASSERT_TRUE(LinkFolder(In("one"), In("link")));
    // The destination inside the source, already holding an earlier copy.
    out = In("small");
    Image("small/old.jpg", 200, 100, wxBITMAP_TYPE_JPEG);

    BatchRequest request = Request(50, 50, SizeMode::Percentage);
    request.subfolders = true;
    const BatchResult result = RunBatch(request, observer, 2);

    EXPECT_EQ(result.listed, 4u);
    EXPECT_EQ(result.written, 4u);
    EXPECT_TRUE(observer.problems.empty()) << observer.problems.front();
    // The whole tree is compared, so an extra entry such as "link/a.png", ".hidden/secret.jpg" or
    // "small/old.jpg" fails the test just as a missing one does. old.jpg keeps 200 x 100, while 50
    // percent turns the others into 100 x 50.
    const std::map<wxString, wxSize> expected = {
        {"old.jpg", {200, 100}},  // never read back
        {"top.jpg", {100, 50}},
        {"one/a.png", {100, 50}},
        {"one/two/b.jpg", {100, 50}},
        {"one/two/three/c.png", {100, 50}},
    };
    EXPECT_EQ(Tree(out), expected);
}

// Copies written into the source's own tree, read one folder at a time, or
// into one folder from several: no copy replaces a source other than its
// own, of two copies with one name the first in listing order keeps it, and
// files of different folders never clash.
TEST_F(OptionsRun, CopiesNeverReplaceAnotherSourceNorEachOtherThroughATree)
{
    // One run in a folder of its own. The number of entries in `skipped` is also the expected
    // count of failed files, so a source left out of it has to be written.
    struct Case {
        const char* what;
        std::vector<const char*> files;  // made in "in"
        const char* source;              // within the test folder
        const char* destination;         // within the test folder
        SaveAs saveAs;
        std::vector<const char*> selected;  // within "in"
        size_t written;
        std::map<wxString, const char*> skipped;  // source name -> the reason's words
    };
    // In the first case b.png would become b.jpg, which is a source, while b.jpg may replace
    // itself; c.bmp comes before c.png and takes x/c.jpg; y/c.jpg lies in another folder and
    // clashes with neither. That makes 3 written and 2 skipped. In the second, the destination is
    // the parent of "in", so in/in/x.png would land on in/x.png, a source. In the third, both
    // chosen folders put their files straight into "out", where x.png can be taken once.
    const std::vector<Case> cases = {
        {"the destination is the source, in another format",
         {"sub/b.png", "sub/b.jpg", "x/c.png", "x/c.bmp", "y/c.png"},
         "in", "in", SaveAs::Jpeg, {}, 3,
         {{"sub/b.png", "would replace a source file"},
          {"x/c.png", "is written under the same name"}}},
        {"the source within the destination, a folder named as the source",
         {"x.png", "in/x.png", "in/other.png"},
         "in", "", SaveAs::Same, {}, 2,
         {{"in/x.png", "would replace a source file"}}},
        {"two chosen folders holding the same name", {"one/x.png", "two/x.png", "two/y.png"},
         "", "out", SaveAs::Same, {"one", "two"}, 2,
         {{"x.png", "is written under the same name"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new root for each case keeps the files of one from becoming sources or clashes in the
        // next. `in` is moved into it because Image and In work from that field.
        TempDir root;
        in = root.MakeSubdir("in");
        const std::map<wxString, wxBitmapType> types = {
            {"png", wxBITMAP_TYPE_PNG}, {"jpg", wxBITMAP_TYPE_JPEG}, {"bmp", wxBITMAP_TYPE_BMP}};
        for (const char* name : c.files)
            Image(name, 200, 100, types.at(wxFileName(name).GetExt()));
        BatchRequest request = Request(50, 50, SizeMode::Percentage);
        request.subfolders = true;
        // Replaces the folders that Request took from the fixture. An empty name stands for the
        // root itself, as Within then adds only a separator.
        request.source = Within(root.Path(), c.source);
        request.destination = Within(root.Path(), c.destination);
        request.saveAs = c.saveAs;
        for (const char* entry : c.selected)
            request.selection.push_back(In(entry));
        RunRecord record;
        const BatchResult result = RunBatch(request, record, 2);

        EXPECT_EQ(result.written, c.written);
        EXPECT_EQ(result.failed, c.skipped.size());
        for (const auto& [name, words] : c.skipped) {
            // The table writes names with "/", the messages show them with the platform's
            // separator.
            wxString shown = name;
            shown.Replace("/", wxString(wxFILE_SEP_PATH));
            const auto problem = std::find_if(
                record.problems.begin(), record.problems.end(), [&](const wxString& text) {
                    // The quotes belong to the search: without them "x.png" would also be found in
                    // a message about "two/x.png".
                    return text.Contains("\"" + shown + "\"") && text.Contains(words);
                });
            EXPECT_NE(problem, record.problems.end()) << name;
        }
        // Every source is still there at its own size, or is its own copy.
        for (const char* name : c.files) {
            // The smaller size is allowed because a copy may replace its own source, as sub/b.jpg
            // does when the destination is the source folder.
            const wxSize size = ReadImageSize(In(name));
            EXPECT_TRUE(size == wxSize(200, 100) || size == wxSize(100, 50)) << name;
        }
    }
}

TEST_F(OptionsRun, AFolderThatCannotBeCreatedIsReportedAndItsFilesSkipped)
{
    Image("top.jpg", 200, 100, wxBITMAP_TYPE_JPEG);
    Image("blocked/a.jpg", 200, 100, wxBITMAP_TYPE_JPEG);
    // A file now holds the name that the mirrored folder needs, so creating "blocked" fails on any
    // platform, without the need for special permissions.
    WriteBytes(Out("blocked"), "a file where the folder should go");

    BatchRequest request = Request(40, 20);
    request.subfolders = true;
    const BatchResult result = RunBatch(request, observer);

    // One folder that fails does not end the run: top.jpg, which needs no subfolder, is still
    // written.
    EXPECT_EQ(result.written, 1u);
    EXPECT_EQ(result.failed, 1u);
    ASSERT_EQ(observer.problems.size(), 1u);
    EXPECT_TRUE(observer.problems[0].Contains("a.jpg")) << observer.problems[0];
    EXPECT_TRUE(observer.problems[0].Contains("could not be created")) << observer.problems[0];
    EXPECT_EQ(ReadImageSize(Out("top.jpg")), wxSize(40, 20));
}

TEST_F(OptionsRun, KeepProportionsFitsEachPictureAsItIsSeen)
{
    SKIP_WITHOUT_EXTERNAL_TOOLS();
    Image("landscape.png", 400, 300, wxBITMAP_TYPE_PNG);
    Image("portrait.png", 300, 400, wxBITMAP_TYPE_PNG);
    Image("sideways.jpg", 400, 300, wxBITMAP_TYPE_JPEG);
    // Orientation 6 means the picture is shown turned by a quarter, so the stored 400 x 300 is
    // seen as 300 x 400. The -n option lets the tag be given as a number, and -overwrite_original
    // leaves no backup file among the sources.
    RunExiftool({"-q", "-overwrite_original", "-n", "-Orientation=6", In("sideways.jpg")});

    BatchRequest request = Request(80, 80);
    request.fit = Fit::Inside;
    RunBatch(request, observer);

    // 400 x 300 fits into 80 x 80 at a fifth of its size, which gives 80 x 60. The turned JPEG has
    // to come out as the portrait does, 60 x 80; fitted by its stored sides it would be 80 x 60.
    EXPECT_EQ(Tree(out), (std::map<wxString, wxSize>{{"landscape.png", {80, 60}},
                                                     {"portrait.png", {60, 80}},
                                                     {"sideways.jpg", {60, 80}}}));
}

TEST_F(OptionsRun, OnlyShrinkCopiesAFileWithinTheSizeOrConvertsItAtItsOwnSize)
{
    Image("small.jpg", 64, 48, wxBITMAP_TYPE_JPEG);
    Image("tiny.png", 64, 48, wxBITMAP_TYPE_PNG);
    Image("large.jpg", 640, 480, wxBITMAP_TYPE_JPEG);
    // 640 x 480 is scaled by 200/640 to 200 x 150. The two small pictures already fit into 200 x
    // 200 and keep 64 x 48, so what differs between the cases is whether small.jpg has to be
    // encoded anew.
    const struct {
        const char* what;
        SaveAs format;
        std::map<wxString, wxSize> expected;
        bool copied;  // the small JPEG's bytes came through unchanged (the PNG's always do)
    } cases[] = {
        {"same format",
         SaveAs::Same,
         {{"large.jpg", {200, 150}}, {"small.jpg", {64, 48}}, {"tiny.png", {64, 48}}},
         true},
        {"to PNG",
         SaveAs::Png,
         {{"large.png", {200, 150}}, {"small.png", {64, 48}}, {"tiny.png", {64, 48}}},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir fresh;
        // Has to come before Request, which copies the folder into the request.
        out = fresh.Path();
        BatchRequest request = Request(200, 200);
        request.fit = Fit::Inside;
        request.onlyShrink = true;
        request.saveAs = c.format;
        RunRecord run;
        RunBatch(request, run);
        EXPECT_TRUE(run.problems.empty());
        EXPECT_EQ(Tree(out), c.expected);
        if (c.copied)
            EXPECT_EQ(Contents(Out("small.jpg")), Contents(In("small.jpg")));
        else
            EXPECT_EQ(FormatOf(Out("small.png")), wxBITMAP_TYPE_PNG);
        // tiny.png is a PNG already, so in both cases its format stays and its bytes must come
        // through untouched.
        EXPECT_EQ(Contents(Out("tiny.png")), Contents(In("tiny.png")));
    }
}

TEST_F(OptionsRun, EachOutputFormatGivesItsContentAndItsExtension)
{
    Image("photo.jpg", 64, 48, wxBITMAP_TYPE_JPEG);
    Image("drawing.png", 64, 48, wxBITMAP_TYPE_PNG);
    Image("scan.bmp", 64, 48, wxBITMAP_TYPE_BMP);
    // wxBITMAP_TYPE_INVALID in the last column means that the expected type is asked of the
    // registered handler at run time, instead of being a constant written here.
    const struct {
        SaveAs format;
        const char* extension;
        wxBitmapType type;
    } cases[] = {
        {SaveAs::Jpeg, "jpg", wxBITMAP_TYPE_JPEG},
        {SaveAs::Png, "png", wxBITMAP_TYPE_PNG},
        {SaveAs::WebP, "webp", wxBITMAP_TYPE_INVALID},
        {SaveAs::Avif, "avif", wxBITMAP_TYPE_INVALID},
        {SaveAs::Jxl, "jxl", wxBITMAP_TYPE_INVALID},
        {SaveAs::Heic, "heic", wxBITMAP_TYPE_INVALID},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extension);
        if (!FindSaveAsHandler(c.format))
            continue;  // no handler registered for it; the request check refuses it
        TempDir fresh;
        out = fresh.Path();
        BatchRequest request = Request(32, 24);
        request.saveAs = c.format;
        RunRecord run;
        const BatchResult result = RunBatch(request, run);
        // The three sources have different base names, so giving them one extension causes no
        // clash and none is skipped.
        EXPECT_EQ(result.written, 3u);
        EXPECT_TRUE(run.problems.empty());
        for (const char* name : {"photo", "drawing", "scan"}) {
            const wxString path = Out(wxString(name) + "." + c.extension);
            EXPECT_EQ(ReadImageSize(path), wxSize(32, 24)) << path;
            const wxImageHandler* writer = FindSaveAsHandler(c.format);
            EXPECT_EQ(FormatOf(path), c.type == wxBITMAP_TYPE_INVALID ? writer->GetType() : c.type);
        }
        // Nothing besides the three copies may be in the destination, for instance a copy under
        // its old extension.
        EXPECT_EQ(fresh.Names().size(), 3u);
    }
}

TEST_F(OptionsRun, TransparencyGoingToJpegIsComposedOnWhiteWithAWarning)
{
    wxImage clear = MakeTestImage(32, 32, true);
    // With every pixel fully transparent, none of the picture's own colours may show in the
    // result, whatever they are; just the background can.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            clear.SetAlpha(x, y, 0);
    ASSERT_TRUE(clear.SaveFile(In("clear.png"), wxBITMAP_TYPE_PNG));

    BatchRequest request = Request(16, 16);
    request.saveAs = SaveAs::Jpeg;
    RunBatch(request, observer);

    wxImage written(Out("clear.jpg"));
    ASSERT_TRUE(written.IsOk());
    // JPEG is lossy, so the white is checked with a tolerance of 4 instead of exactly.
    EXPECT_TRUE(PixelNear(written, 8, 8, {255, 255, 255}, 4));
    ASSERT_EQ(observer.warnings.size(), 1u);
    EXPECT_TRUE(observer.warnings[0].Contains("clear.png")) << observer.warnings[0];
    EXPECT_TRUE(observer.warnings[0].Contains("white")) << observer.warnings[0];
}

TEST_F(OptionsRun, TwoSourcesOfOneOutputNameNeverOverwriteEachOther)
{
    Image("a.jpg", 64, 48, wxBITMAP_TYPE_JPEG);
    Image("a.png", 80, 60, wxBITMAP_TYPE_PNG);
    // Kept because the first run replaces a.png with its own smaller copy; the second run needs
    // the original again.
    const std::string png = Contents(In("a.png"));

    // Into the source folder itself: a.png is the name a.jpg's copy would take.
    out = in;
    BatchRequest request = Request(32, 24);
    request.saveAs = SaveAs::Png;
    const BatchResult result = RunBatch(request, observer);

    // a.jpg would become a.png, which is a source, and is skipped. a.png becomes a.png, its own
    // name, and is replaced by its 32 x 24 copy.
    EXPECT_EQ(result.written, 1u);
    EXPECT_EQ(result.failed, 1u);
    ASSERT_EQ(observer.problems.size(), 1u);
    EXPECT_TRUE(observer.problems[0].Contains("\"a.jpg\" was skipped")) << observer.problems[0];
    EXPECT_TRUE(observer.problems[0].Contains("a.png")) << observer.problems[0];
    EXPECT_EQ(ReadImageSize(In("a.png")), wxSize(32, 24)) << "its own copy replaced it";
    EXPECT_EQ(ReadImageSize(In("a.jpg")), wxSize(64, 48)) << "a source was touched";

    // Elsewhere: both would become a.png; the first in listing order wins.
    RunRecord second;
    TempDir fresh;
    // The same request is used again, so its source is still `in`; only the destination and the
    // format change. Now a.jpg keeps its name, and a.png, listed after it, would become a.jpg too.
    request.destination = fresh.Path();
    WriteBytes(In("a.png"), png);
    request.saveAs = SaveAs::Jpeg;
    RunBatch(request, second);
    ASSERT_EQ(second.problems.size(), 1u);
    EXPECT_TRUE(second.problems[0].Contains("\"a.png\" was skipped")) << second.problems[0];
    EXPECT_TRUE(second.problems[0].Contains("\"a.jpg\"")) << second.problems[0];
    EXPECT_EQ(fresh.Names(), std::vector<wxString>{"a.jpg"});
    EXPECT_EQ(ReadImageSize(fresh.File("a.jpg")), wxSize(32, 24));
    EXPECT_EQ(Contents(In("a.png")), png);
}

TEST_F(OptionsRun, ShardsTogetherWriteTheWholeSetEachFileOnce)
{
    std::vector<wxString> all;
    for (int i = 0; i < 12; ++i) {
        // Spreads the files over three folders in turn: 0 gives d0/p00.png, 1 gives d1/p01.png, 3
        // gives d0/p03.png again. The shards thus have to divide a tree, not one flat folder.
        const wxString name = wxString::Format("d%d/p%02d.png", i % 3, i);
        Image(name, 20, 10, wxBITMAP_TYPE_PNG);
        all.push_back(name);
    }
    std::map<wxString, int> times;
    for (unsigned long k = 0; k < 3; ++k) {
        RunRecord shard;
        BatchRequest request = Request(10, 5);
        request.subfolders = true;
        // The index counts from 0, so the three runs are {0, 3}, {1, 3} and {2, 3}.
        request.shard = {k, 3};
        RunBatch(request, shard);
        // Counts over all shards: a file in two shards ends at 2, and a file in none is missing,
        // which the size check after the loop shows.
        for (const wxString& name : shard.started)
            ++times[wxFileName(name).GetFullPath(wxPATH_UNIX)];
    }
    EXPECT_EQ(times.size(), all.size());
    for (const auto& [name, count] : times)
        EXPECT_EQ(count, 1) << name;
    // The shards share one destination, so the tree at the end has to hold the full set of 12.
    EXPECT_EQ(Tree(out).size(), all.size());
}

}  // namespace
