/*
 * Runs whole batches over real image files in a temporary folder and judges them by what lands on
 * disk and by what the observer was told. The fixture writes one JPEG and one PNG into a source
 * folder before each test. A test may add files of its own, runs one batch, then reads the copies
 * back and compares them with the counts and messages of the run. Expected counts therefore
 * include the two fixture images unless the source is a pattern or another folder.
 */
#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/filename.h>

#include "batch/run/batch_run.h"
#include "tests/support/run_record.h"
#include "tests/support/test_images.h"

namespace {

class BatchRunTest : public testing::Test {
protected:
    void SetUp() override
    {
        in = dir.MakeSubdir("in");
        out = dir.MakeSubdir("out");
        WriteTestImage(In("photo.jpg"), 640, 480, wxBITMAP_TYPE_JPEG);
        WriteTestImage(In("drawing.png"), 300, 200, wxBITMAP_TYPE_PNG);
    }
    wxString In(const wxString& name) const { return wxFileName(in, name).GetFullPath(); }
    wxString Out(const wxString& name) const { return wxFileName(out, name).GetFullPath(); }

    BatchResult Run(const wxString& source, long width, long height, SizeMode mode)
    {
        return RunBatch(BatchRequest{source, out, width, height, mode}, observer);
    }

    TempDir dir;
    wxString in, out;
    RunRecord observer;
};

// Loading without a given type makes wxImage detect the format from the content, so a PNG saved
// under a .jpg name would show up here. An unreadable file gives wxBITMAP_TYPE_INVALID, which
// matches no expected format.
wxBitmapType TypeOf(const wxString& path)
{
    wxImage image;
    return image.LoadFile(path) ? image.GetType() : wxBITMAP_TYPE_INVALID;
}

}  // namespace

TEST_F(BatchRunTest, PercentageScalesEachImageInItsOwnFormat)
{
    const BatchResult result = Run(in, 50, 50, SizeMode::Percentage);
    EXPECT_EQ(result.written, 2u);
    EXPECT_EQ(result.failed, 0u);
    EXPECT_TRUE(observer.problems.empty());
    // SetUp writes photo.jpg first, so this order shows that files are taken by name and not by
    // creation.
    EXPECT_EQ(observer.started, (std::vector<wxString>{"drawing.png", "photo.jpg"}));
    EXPECT_EQ(ReadImageSize(Out("photo.jpg")), wxSize(320, 240));
    EXPECT_EQ(ReadImageSize(Out("drawing.png")), wxSize(150, 100));
    EXPECT_EQ(TypeOf(Out("photo.jpg")), wxBITMAP_TYPE_JPEG);
    EXPECT_EQ(TypeOf(Out("drawing.png")), wxBITMAP_TYPE_PNG);
}

TEST_F(BatchRunTest, PixelModeGivesTheExactSizeWhateverTheProportions)
{
    // The trailing separator checks that a folder spelled this way is still taken as the source
    // folder.
    Run(in + wxFILE_SEP_PATH, 100, 60, SizeMode::Pixel);
    EXPECT_EQ(ReadImageSize(Out("photo.jpg")), wxSize(100, 60));
    EXPECT_EQ(ReadImageSize(Out("drawing.png")), wxSize(100, 60));
}

TEST_F(BatchRunTest, BadFilesAreReportedByNameAndTheRestIsWritten)
{
    // The prefixes sort the two bad files ahead of the good ones, so a run that gave up at its
    // first failure would write nothing.
    WriteBytes(In("a-notes.txt"), "just some words\n");
    // The eight bytes of a PNG signature come first, so the file looks like a PNG and fails only
    // when its content is read.
    WriteBytes(In("b-broken.png"), "\x89PNG\r\n\x1a\n truncated");
    WriteTestImage(In("c-tiny.png"), 5, 5, wxBITMAP_TYPE_PNG);

    const BatchResult result = Run(in, 50, 50, SizeMode::Percentage);
    EXPECT_EQ(result.listed, 5u);
    EXPECT_EQ(result.written, 3u);
    EXPECT_EQ(result.failed, 2u);
    ASSERT_EQ(observer.problems.size(), 2u);
    EXPECT_EQ(observer.MessagesNaming("a-notes.txt").size(), 1u);
    EXPECT_EQ(observer.MessagesNaming("b-broken.png").size(), 1u);
    // Half of 5 is 2.5, which must round up to 3.
    EXPECT_EQ(ReadImageSize(Out("c-tiny.png")), wxSize(3, 3));
    EXPECT_EQ(ReadImageSize(Out("photo.jpg")), wxSize(320, 240));
    EXPECT_FALSE(wxFileExists(Out("a-notes.txt")));
    EXPECT_FALSE(wxFileExists(Out("b-broken.png")));
}

TEST_F(BatchRunTest, PatternSourceHandlesOnlyMatchingFiles)
{
    Run(In("*.png"), 10, 10, SizeMode::Pixel);
    EXPECT_EQ(observer.started, std::vector<wxString>{"drawing.png"});
    EXPECT_TRUE(wxFileExists(Out("drawing.png")));
    EXPECT_FALSE(wxFileExists(Out("photo.jpg")));
}

TEST_F(BatchRunTest, DestinationWithoutSeparatorStillMeansInsideIt)
{
    // The test means something only if the separator is absent: plain joining of the two strings
    // would then give "outphoto.jpg" beside the folder, which the last check rules out.
    ASSERT_FALSE(out.EndsWith(wxFILE_SEP_PATH));
    Run(in, 10, 10, SizeMode::Pixel);
    EXPECT_TRUE(wxFileExists(Out("photo.jpg")));
    EXPECT_FALSE(wxFileExists(dir.File("outphoto.jpg")));
}

TEST_F(BatchRunTest, SameFolderReplacesEachSourceOnceAndNeverRevisitsOutput)
{
    // A second visit to an output would halve it again, leaving photo.jpg at 160 x 120 and more
    // than two files started.
    const BatchResult result = RunBatch(BatchRequest{in, in, 50, 50, SizeMode::Percentage}, observer);
    EXPECT_EQ(result.written, 2u);
    EXPECT_EQ(observer.started.size(), 2u);
    EXPECT_EQ(ReadImageSize(In("photo.jpg")), wxSize(320, 240));
    EXPECT_EQ(ReadImageSize(In("drawing.png")), wxSize(150, 100));
    // Only the two images remain: no temporary files.
    wxArrayString files;
    // Hidden files are counted too, so a leftover whose name starts with a dot would also raise
    // the total.
    EXPECT_EQ(wxDir::GetAllFiles(in, &files, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN), 2u);
}

TEST_F(BatchRunTest, TooLargePercentageSkipsThatFileByName)
{
    // The new widths would be 400 * 300 = 120000 and, for drawing.png, 300 * 300 = 90000. The
    // heights stay at 100%, so one side over the limit is enough to skip a file.
    WriteTestImage(In("wide.png"), 400, 2, wxBITMAP_TYPE_PNG);
    // 300 and 400 at 30000% exceed the side limit; nothing is written for them.
    const BatchResult result = Run(In("*.png"), 30000, 100, SizeMode::Percentage);
    EXPECT_EQ(result.written, 0u);
    EXPECT_EQ(observer.MessagesNaming("wide.png").size(), 1u);
    EXPECT_EQ(observer.MessagesNaming("drawing.png").size(), 1u);
    EXPECT_FALSE(wxFileExists(Out("wide.png")));
}

TEST_F(BatchRunTest, EmptyFolderFinishesAtOnce)
{
    const wxString empty = dir.MakeSubdir("empty");
    const BatchResult result = Run(empty, 10, 10, SizeMode::Pixel);
    EXPECT_EQ(result.listed, 0u);
    EXPECT_TRUE(observer.started.empty());
    EXPECT_TRUE(observer.problems.empty());
}
