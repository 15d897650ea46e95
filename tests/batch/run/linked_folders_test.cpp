/*
 * Runs batches, and one single save, where symbolic links stand in the way, and checks both what
 * is reported and where the bytes land. A link met below the destination, as a mirrored subfolder
 * or a preset's folder, costs only the copies meant for it, while a link given as the source or
 * destination itself is followed. The last test calls SaveSafely directly with a writer that swaps
 * the temporary file in the middle of the save.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/filename.h>

#include "batch/run/batch_run.h"
#include "batch/run/safe_save.h"
#include "batch/run/size_preset.h"
#include "tests/support/hidden_and_linked.h"
#include "tests/support/run_record.h"
#include "tests/support/test_images.h"

// Folders of the destination that are symbolic links (made by someone who
// may write there) are not written through into wherever they point.

namespace {

// Uses lstat because stat would follow the link and describe its target. A path that doesn't exist
// counts as no link.
bool IsLink(const wxString& path)
{
    struct stat status;
    return lstat(path.fn_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

}  // namespace

TEST(LinkedFolders, ADestinationSubfolderThatIsALinkIsNamedAndSkipped)
{
    TempDir dir;
    const wxString in = dir.MakeSubdir("in");
    const wxString out = dir.MakeSubdir("out");
    const wxString elsewhere = dir.MakeSubdir("elsewhere");
    WriteTestImage(wxFileName(in, "top.png").GetFullPath(), 40, 30, wxBITMAP_TYPE_PNG);
    const wxString sub = wxFileName(in, "sub").GetFullPath();
    ASSERT_TRUE(wxFileName::Mkdir(sub));
    WriteTestImage(wxFileName(sub, "deep.png").GetFullPath(), 40, 30, wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(wxFileName::Mkdir(wxFileName(sub, "deeper").GetFullPath()));
    WriteTestImage(wxFileName(sub + "/deeper", "deepest.png").GetFullPath(), 40, 30,
                   wxBITMAP_TYPE_PNG);
    // With this folder in place, out/sub/deeper exists when reached through the link and is itself
    // a plain folder. Looking only at the last folder of the path would therefore let deepest.png
    // through; the folders above it have to be looked at too.
    ASSERT_TRUE(wxFileName::Mkdir(wxFileName(elsewhere, "deeper").GetFullPath()));
    ASSERT_TRUE(LinkFolder(elsewhere, wxFileName(out, "sub").GetFullPath()));

    BatchRequest request{in, out, 50, 50, SizeMode::Percentage};
    request.subfolders = true;
    RunRecord record;
    const BatchResult result = RunBatch(request, record);
    EXPECT_EQ(result.written, 1u);
    // One failure for each picture under the link, deep.png and deepest.png, while top.png is
    // still written.
    EXPECT_EQ(result.failed, 2u);
    EXPECT_TRUE(wxFileExists(wxFileName(out, "top.png").GetFullPath()));
    // Neither the linked folder nor one below it takes a copy.
    EXPECT_FALSE(wxFileExists(wxFileName(elsewhere, "deep.png").GetFullPath()));
    EXPECT_FALSE(wxFileExists(wxFileName(elsewhere + "/deeper", "deepest.png").GetFullPath()));
    ASSERT_EQ(record.problems.size(), 2u);
    for (const wxString& problem : record.problems)
        EXPECT_TRUE(problem.Contains("is a symbolic link")) << problem;
}

// The destination itself (or an original's folder, next to the originals)
// is the user's choice, and may be a link they made.
TEST(LinkedFolders, ADestinationChosenAsALinkIsWrittenInto)
{
    TempDir dir;
    const wxString in = dir.MakeSubdir("in");
    const wxString real = dir.MakeSubdir("real");
    WriteTestImage(wxFileName(in, "a.png").GetFullPath(), 40, 30, wxBITMAP_TYPE_PNG);
    const wxString linked = dir.File("linked");
    ASSERT_TRUE(LinkFolder(real, linked));
    const wxString linkedIn = dir.File("linked-in");
    ASSERT_TRUE(LinkFolder(in, linkedIn));

    RunRecord record;
    EXPECT_EQ(RunBatch(BatchRequest{in, linked, 50, 50, SizeMode::Percentage}, record).written, 1u);
    // Read through the real folder, to show that the link was followed. Half of 40x30 is 20x15.
    EXPECT_EQ(ReadImageSize(wxFileName(real, "a.png").GetFullPath()), wxSize(20, 15));
    BatchRequest nextTo{linkedIn, wxString(), 50, 50, SizeMode::Percentage};
    nextTo.nextToOriginals = true;
    // The copy goes into the folder of its original, so the pattern gives it a name of its own,
    // a-half.png beside a.png.
    nextTo.namePattern = "{name}-half";
    EXPECT_EQ(RunBatch(nextTo, record).written, 1u);
    EXPECT_EQ(ReadImageSize(wxFileName(in, "a-half.png").GetFullPath()), wxSize(20, 15));
    // Both runs share this record, so neither may have reported a problem.
    EXPECT_TRUE(record.problems.empty());
}

TEST(LinkedFolders, APresetsFolderThatIsALinkIsNamedAndSkipped)
{
    TempDir dir;
    const wxString in = dir.MakeSubdir("in");
    const wxString out = dir.MakeSubdir("out");
    const wxString elsewhere = dir.MakeSubdir("elsewhere");
    WriteTestImage(wxFileName(in, "a.png").GetFullPath(), 400, 300, wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(LinkFolder(elsewhere, wxFileName(out, "Small").GetFullPath()));

    BatchRequest request{in, out, 50, 50, SizeMode::Percentage};
    const std::vector<SizePreset> presets = BuiltInPresets();
    // One picture and two presets make two copies: the one for Thumbnail is written, the one for
    // Small meets the link and fails.
    request.presets = {*FindPreset(presets, "Thumbnail"), *FindPreset(presets, "Small")};
    RunRecord record;
    const BatchResult result = RunBatch(request, record);
    EXPECT_EQ(result.written, 1u);
    EXPECT_EQ(result.failed, 1u);
    EXPECT_TRUE(wxFileExists(wxFileName(out + "/Thumbnail", "a.png").GetFullPath()));
    EXPECT_FALSE(wxFileExists(wxFileName(elsewhere, "a.png").GetFullPath()));
    ASSERT_EQ(record.problems.size(), 1u);
    EXPECT_TRUE(record.problems[0].Contains("is a symbolic link")) << record.problems[0];
}

// Another user of a folder anyone may write in swaps a link to a file of
// theirs in for the temporary file while the copy is written: the link
// must not become the copy, and the dates go to the copy, not through it.
TEST(LinkedFolders, ATemporaryFileSwappedForALinkWhileWrittenNeverTakesTheTargetsPlace)
{
    TempDir dir;
    const wxString victim = dir.File("victim");
    WriteBytes(victim, "theirs");
    const wxString target = dir.File("copy.png");
    WriteBytes(target, "old copy");
    // Plays the part of the code that writes the picture. It returns true, so a failed save has to
    // come from SaveSafely noticing the swap and not from the writer.
    const auto swap = [&](ByteFile& file, wxString&) {
        const char contents[] = "new copy";
        // The size less one leaves out the closing null byte, so 8 bytes are written.
        file.Write(contents, sizeof contents - 1);
        // The temporary file's name isn't handed to the writer, so it is found by its prefix in
        // the target's folder.
        for (const wxString& name : dir.Names())
            if (name.StartsWith(".toskavel-")) {
                // Renaming leaves the open file usable, now under the name "moved", and frees the
                // temporary name for the link.
                const wxString temporary = dir.File(name);
                EXPECT_EQ(rename(temporary.fn_str(), dir.File("moved").fn_str()), 0);
                EXPECT_EQ(symlink(victim.fn_str(), temporary.fn_str()), 0);
            }
        return true;
    };
    SaveDetails details;
    // Nanoseconds, 86400 seconds after the start of 1970. A file just written can't carry that
    // date by chance, so finding it on the victim would mean the dates were set through the link.
    details.times = FileTimes{1000000000LL * 86400, std::nullopt};
    wxString reason;
    EXPECT_FALSE(SaveSafely(swap, target, reason, nullptr, &details)) << "saved through the link";
    EXPECT_TRUE(reason.Contains("replaced")) << reason;
    EXPECT_FALSE(IsLink(target));
    struct stat status;
    ASSERT_EQ(stat(victim.fn_str(), &status), 0);
    EXPECT_NE(status.st_mtime, 86400) << "the link's target was dated";
}
