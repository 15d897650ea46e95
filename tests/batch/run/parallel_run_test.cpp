/*
 * Checks that the number of workers changes neither which copies a batch run writes nor their
 * bytes, and that a stop leaves only complete files behind. The tests run the same images into
 * separate folders and compare the results, with a single worker's output as the reference. A
 * RunRecord notes which files were started and written; given a stop signal and a count, it also
 * raises the stop in the middle of the run.
 */
#include <set>

#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>

#include "batch/formats/bitmap_types.h"
#include "batch/run/batch_run.h"
#include "tests/support/external_tools.h"
#include "tests/support/run_record.h"
#include "tests/support/test_images.h"

namespace {

// Binary mode keeps the bytes as stored, where text mode on Windows would translate line endings
// and hide differences.
std::string Contents(const wxString& path)
{
    wxFFile file(path, "rb");
    std::string bytes(file.Length(), '\0');
    file.Read(bytes.data(), bytes.size());
    return bytes;
}

// Hidden files are included so that a leftover temporary file, whose name begins with a dot, is
// seen by the stop tests.
wxArrayString AllFiles(const wxString& folder)
{
    wxArrayString files;
    wxDir::GetAllFiles(folder, &files, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
    return files;
}

class ParallelRunTest : public testing::Test {
protected:
    void SetUp() override
    {
        in = dir.MakeSubdir("in");
        // GIFs and photos with XMP: their encoder and metadata parser are
        // shared by the workers.
        const wxBitmapType types[] = {wxBITMAP_TYPE_JPEG, wxBITMAP_TYPE_PNG, wxBITMAP_TYPE_BMP,
                                      wxBITMAP_TYPE_GIF};
        const char* extensions[] = {"jpg", "png", "bmp", "gif"};
        // The remainder by 4 picks type and extension together, so both arrays must keep the same
        // order. That gives three files of each format, each of a different size, from 160 x 120
        // for img00 to 347 x 219 for img11.
        for (int i = 0; i < 12; ++i)
            WriteTestImage(wxString::Format("%s/img%02d.%s", in, i, extensions[i % 4]),
                           160 + 17 * i, 120 + 9 * i, types[i % 4]);
        // Without the external tools the photos just carry no such XMP, and the tests still run.
        if (ExternalToolsRun())
            RunExiftool({"-q", "-overwrite_original", "-ext", "jpg",
                         "-XMP-dc:Title=Shared parser", "-XMP-xmpRights:Owner=Toskavel", in});
    }

    TempDir dir;
    wxString in;
};

}  // namespace

TEST_F(ParallelRunTest, SeveralWorkersWriteEveryFileOnceWithTheSamePixelsAsOne)
{
    const wxString one = dir.MakeSubdir("one");
    const wxString four = dir.MakeSubdir("four");
    RunRecord single, parallel;
    RunBatch(BatchRequest{in, one, 37, 41, SizeMode::Percentage}, single, 1);
    const BatchResult result =
        RunBatch(BatchRequest{in, four, 37, 41, SizeMode::Percentage}, parallel, 4);

    EXPECT_EQ(result.written, 12u);
    EXPECT_TRUE(parallel.problems.empty());
    ASSERT_EQ(parallel.started.size(), 12u);
    // The set drops repeats, so twelve starts with twelve distinct names mean that no two workers
    // took the same file.
    const std::set<wxString> names(parallel.started.begin(), parallel.started.end());
    EXPECT_EQ(names.size(), 12u) << "a file was started twice";
    for (const wxString& name : names) {
        EXPECT_TRUE(parallel.Written(name)) << name;
        EXPECT_EQ(Contents(four + "/" + name), Contents(one + "/" + name)) << name;
    }
}

TEST_F(ParallelRunTest, StopStartsNoFurtherFileAndLeavesOnlyCompleteFiles)
{
    const wxString out = dir.MakeSubdir("out");
    StopSignal stop;
    RunRecord observer(&stop, 4);
    const BatchResult result =
        RunBatch(BatchRequest{in, out, 300, 300, SizeMode::Percentage}, observer, 2, &stop);

    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(observer.startedAfterStop, 0);
    // The stop comes while the fourth file is being worked on, so at most the three before it can
    // be complete.
    EXPECT_LT(result.written, 4u);
    const wxArrayString files = AllFiles(out);
    EXPECT_EQ(files.size(), result.written);
    for (const wxString& path : files) {
        const wxString name = wxFileName(path).GetFullName();
        EXPECT_FALSE(name.StartsWith(".")) << "temporary file left: " << name;
        EXPECT_TRUE(observer.Written(name)) << name;
        // At 300 percent both sides triple: a copy of img00, 160 x 120, would have to measure 480
        // x 360.
        EXPECT_EQ(ReadImageSize(path), ReadImageSize(in + "/" + name) * 3) << name;
    }
}

TEST_F(ParallelRunTest, AFileAbandonedByAStopIsNotReportedFinished)
{
    const wxString out = dir.MakeSubdir("out");
    StopSignal stop;
    RunRecord observer(&stop, 1);  // the stop comes while the first file is being worked on
    const BatchResult result =
        RunBatch(BatchRequest{in, out, 50, 50, SizeMode::Percentage}, observer, 1, &stop);

    EXPECT_TRUE(result.stopped);
    ASSERT_EQ(observer.started.size(), 1u);
    EXPECT_EQ(observer.Times(observer.started[0]), 0u);
    EXPECT_TRUE(observer.Messages().empty());
    // The abandoned file counts as neither written nor failed, so the sum of both totals stays
    // zero.
    EXPECT_EQ(result.written + result.failed, 0u);
    EXPECT_TRUE(AllFiles(out).empty());
}

// With more workers than files, those with no file of their own resample
// bands of the others' pictures and decode their HEVC rows: each copy is
// still the bytes one worker alone writes, format by format.
TEST(SharedFileWork, CopiesMadeWithIdleWorkersHelpingAreTheBytesOfOneWorker)
{
    const struct {
        const char* extension;
        wxBitmapType type;
        bool alpha;
    } formats[] = {
        {"jpg", wxBITMAP_TYPE_JPEG, false}, {"png", wxBITMAP_TYPE_PNG, true},
        {"tif", wxBITMAP_TYPE_TIFF, false}, {"webp", kBitmapTypeWebp, true},
        {"heic", kBitmapTypeHeif, false},
    };
    TempDir dir;
    const wxString in = dir.MakeSubdir("in");
    std::vector<wxString> names;
    for (const auto& format : formats) {
        if (!wxImage::FindHandler(format.type))
            continue;  // a format this build is without
        // Large enough to be split, as a photo would be.
        const wxString name = wxString("picture.") + format.extension;
        ASSERT_TRUE(MakeTestImage(1280, 840, format.alpha).SaveFile(in + "/" + name, format.type))
            << name;
        names.push_back(name);
    }
    const wxString one = dir.MakeSubdir("one");
    const wxString many = dir.MakeSubdir("many");
    RunRecord alone, helped;
    RunBatch(BatchRequest{in, one, 37, 37, SizeMode::Percentage}, alone, 1);
    // Eight workers for at most five files leave at least three without a file of their own.
    const BatchResult result =
        RunBatch(BatchRequest{in, many, 37, 37, SizeMode::Percentage}, helped, 8);

    // The count comes from the files really made, as it depends on which image handlers are
    // present.
    EXPECT_EQ(result.written, names.size());
    EXPECT_TRUE(helped.problems.empty());
    for (const wxString& name : names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(helped.Written(name));
        const std::string bytes = Contents(many + "/" + name);
        // Two empty strings would compare equal below, so an empty copy has to fail here.
        EXPECT_FALSE(bytes.empty());
        // Comparing inside EXPECT_TRUE keeps a failure short, where EXPECT_EQ would print the
        // bytes of both files.
        EXPECT_TRUE(bytes == Contents(one + "/" + name));
    }
}
