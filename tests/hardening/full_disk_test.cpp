/*
 * Checks what a batch run does when its output cannot be stored: on a disk that fills up, in a
 * read-only folder, or over a read-only file. The fixture writes five BMPs and keeps their bytes.
 * Each test makes one place unwritable, or skips if it cannot, then runs the batch and compares
 * files and recorded messages with what was kept. The record is never cleared, so the counts of
 * messages hold for one run per test.
 */
#include <algorithm>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>

#include "batch/run/batch_run.h"
#include "tests/support/protected_places.h"
#include "tests/support/run_record.h"
#include "tests/support/test_images.h"

namespace {

// A 100 x 100 BMP is written at 100 x 100 as 30054 bytes, eight 4 KiB pages.
constexpr int kSide = 100;
// Disk sizes below are counted in whole pages, since a file's last page takes up room even when
// partly filled.
constexpr unsigned long kPage = 4096;
constexpr unsigned long kPagesPerImage = 8;

// A file that cannot be opened gives an empty string, so a picture that has vanished fails the
// comparison with its kept bytes.
std::string Contents(const wxString& path)
{
    wxFFile file(path, "rb");
    std::string bytes(file.IsOpened() ? static_cast<size_t>(file.Length()) : 0, '\0');
    if (!bytes.empty())
        file.Read(bytes.data(), bytes.size());
    return bytes;
}

class UnwritablePlaces : public testing::Test {
protected:
    void SetUp() override
    {
        in = dir.MakeSubdir("in");
        out = dir.MakeSubdir("out");
        for (const char* name : {"a.bmp", "b.bmp", "c.bmp", "d.bmp", "e.bmp"}) {
            WriteTestImage(In(name), kSide, kSide, wxBITMAP_TYPE_BMP);
            before[name] = Contents(In(name));
        }
    }
    wxString In(const wxString& name) const { return wxFileName(in, name).GetFullPath(); }
    wxString Out(const wxString& name) const { return wxFileName(out, name).GetFullPath(); }

    // The size asked for is the sources' own, so a BMP written in full must match its source byte
    // for byte.
    BatchResult Run(const wxString& source, const wxString& destination)
    {
        return RunBatch(BatchRequest{source, destination, kSide, kSide, SizeMode::Pixel}, record);
    }

    // No source was touched, and every skipped file was reported by name.
    void ExpectSourcesIntactAndFailuresReported(const wxString& folder)
    {
        for (const auto& [name, contents] : before) {
            EXPECT_EQ(Contents(wxFileName(folder, name).GetFullPath()), contents) << name;
            if (!record.Written(name)) {
                EXPECT_EQ(record.MessagesNaming(name).size(), 1u) << name;
            }
        }
    }

    TempDir dir;
    wxString in, out;
    std::map<wxString, std::string> before;
    RunRecord record;
};

}  // namespace

TEST_F(UnwritablePlaces, DestinationThatFillsUpMidRun)
{
    // 25 pages, or 102400 bytes: three images take 24, and the one left cannot hold a fourth.
    // Three files fit and two fail, whichever come first.
    TinyFilesystem disk(out, 3 * kPagesPerImage * kPage + kPage);
    if (!disk.Ready())
        GTEST_SKIP() << disk.WhyNot();

    const BatchResult result = Run(in, out);
    EXPECT_EQ(result.written, 3u);
    EXPECT_EQ(result.failed, 2u);
    ExpectSourcesIntactAndFailuresReported(in);
    // What was written is whole; nothing else is there.
    std::vector<wxString> written;
    // The map is walked in name order, so the list built here is sorted, as the comparison with
    // the folder's listing needs.
    for (const auto& [name, contents] : before)
        if (record.Written(name)) {
            written.push_back(name);
            EXPECT_EQ(Contents(Out(name)), contents) << name;
        }
    EXPECT_EQ(FileNamesIn(out), written);
    for (const wxString& message : record.Messages())
        EXPECT_TRUE(message.Contains("could not be saved")) << message;
}

TEST_F(UnwritablePlaces, SameFolderReplacementOnAFullDisk)
{
    const wxString same = dir.MakeSubdir("same");
    // 128 pages, of which the five copies take 40; the filler uses up what remains.
    TinyFilesystem disk(same, 16 * kPagesPerImage * kPage);
    if (!disk.Ready())
        GTEST_SKIP() << disk.WhyNot();
    for (const auto& [name, contents] : before)
        ASSERT_TRUE(wxCopyFile(In(name), wxFileName(same, name).GetFullPath()));
    // Fill what is left, so not even a small file fits.
    wxFFile filler(wxFileName(same, "filler").GetFullPath(), "wb");
    const std::string block(kPage, 'x');
    // Each block is flushed because a write may only reach the stream's buffer and so succeed on a
    // full disk. The first failure of either call ends the loop.
    while (filler.Write(block.data(), block.size()) == block.size() && filler.Flush()) {
    }
    filler.Close();
    // Taken after the filler exists, so the comparison at the end expects it and would show a
    // leftover temporary file.
    const std::vector<wxString> names = FileNamesIn(same);

    // The pattern keeps the filler out of the run, so only the five pictures count as failed.
    const BatchResult result = Run(wxFileName(same, "*.bmp").GetFullPath(), same);
    EXPECT_EQ(result.written, 0u);
    EXPECT_EQ(result.failed, 5u);
    ExpectSourcesIntactAndFailuresReported(same);
    EXPECT_EQ(FileNamesIn(same), names);
}

TEST_F(UnwritablePlaces, ReadOnlyDestinationFolder)
{
    ReadOnlyFolder locked(out);
    if (!locked.Ready())
        GTEST_SKIP() << locked.WhyNot();

    const BatchResult result = Run(in, out);
    EXPECT_EQ(result.failed, 5u);
    ExpectSourcesIntactAndFailuresReported(in);
    EXPECT_TRUE(FileNamesIn(out).empty());
}

TEST_F(UnwritablePlaces, ReadOnlyExistingTargetIsKept)
{
    // The target has to be written before the guard makes it read-only.
    WriteBytes(Out("c.bmp"), "keep me");
    ReadOnlyFile locked(Out("c.bmp"));
    if (!locked.Ready())
        GTEST_SKIP() << locked.WhyNot();

    const BatchResult result = Run(in, out);
    EXPECT_EQ(result.written, 4u);
    ASSERT_EQ(record.MessagesNaming("c.bmp").size(), 1u);
    EXPECT_TRUE(record.MessagesNaming("c.bmp")[0].Contains("read-only"))
        << record.MessagesNaming("c.bmp")[0];
    EXPECT_EQ(Contents(Out("c.bmp")), "keep me");
    EXPECT_EQ(FileNamesIn(out), (std::vector<wxString>{"a.bmp", "b.bmp", "c.bmp", "d.bmp", "e.bmp"}));
}
