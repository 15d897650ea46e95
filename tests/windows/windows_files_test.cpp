/*
 * Checks the Windows side of writing files, first through ReplaceFileWith alone and then by
 * running the batch program on real folders. The helpers at the top set attributes, read files
 * back and build an input the toolkit cannot save itself. The fixture gives each test an empty
 * source and destination folder. Most program tests follow one path: write images, run, then
 * compare the exit status, the error text and what the destination holds. A status of 0 goes with
 * a clean run, 1 with a run that reported a file.
 */
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <windows.h>

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/mstream.h>
#include <wx/utils.h>

#include "batch/formats/bitmap_types.h"
#include "batch/run/replace_file.h"
#include "tests/support/batch_program.h"
#include "tests/support/test_images.h"

// What only Windows has, tried through toskavel-batch as a user's script
// would: file attributes, names in any script, paths over 260 characters,
// drive roots and shares. Run under Wine by `make test-windows`.

namespace {

// The new attribute is added to those the file already has, since SetFileAttributesW replaces the
// whole set.
bool SetAttribute(const wxString& path, DWORD attribute)
{
    return SetFileAttributesW(path.wc_str(), GetFileAttributesW(path.wc_str()) | attribute) != 0;
}

// Reads in binary mode, so line ends stay as they are. A file that cannot be opened gives an empty
// string, the same as an empty file.
std::string Contents(const wxString& path)
{
    wxFFile file(path, "rb");
    std::string bytes;
    if (file.IsOpened()) {
        bytes.resize(file.Length());
        // The second resize cuts the string to the bytes really read, should that be fewer than
        // the length.
        bytes.resize(file.Read(&bytes[0], bytes.size()));
    }
    return bytes;
}

// Appends one RIFF chunk: a four-character id, the data's size in four bytes with the lowest
// first, then the data. A size of 300 is stored as 2C 01 00 00.
void AppendChunk(std::string& riff, const char* id, const std::string& data)
{
    const auto size = static_cast<std::uint32_t>(data.size());
    riff.append(id, 4);
    for (int shift = 0; shift < 32; shift += 8)
        riff.push_back(static_cast<char>(size >> shift & 0xFF));
    riff += data;
    // Chunks start at even offsets, so odd data gets a padding byte that the size does not count:
    // 5 bytes of data are stored as 6 under a size of 5.
    if (size % 2 != 0)
        riff.push_back('\0');
}

// An animated cursor of one frame: the toolkit reads ANI but cannot write it.
std::string AnimatedCursorBytes()
{
    // The single frame is an ordinary cursor file, saved to memory and then embedded whole.
    wxMemoryOutputStream stream;
    EXPECT_TRUE(MakeTestImage(32, 32).SaveFile(stream, wxBITMAP_TYPE_CUR));
    std::string cursor(stream.GetLength(), '\0');
    stream.CopyTo(&cursor[0], cursor.size());

    // The header: its size, frames, steps, four unused fields, rate, "icons".
    const std::uint32_t header[] = {36, 1, 1, 0, 0, 0, 0, 10, 1};
    std::string anih;
    for (std::uint32_t field : header)
        for (int shift = 0; shift < 32; shift += 8)
            anih.push_back(static_cast<char>(field >> shift & 0xFF));
    // Built from the inside out, because a chunk's size must be known before the chunk is
    // appended. The LIST and RIFF chunks begin their data with a four-letter type, "fram" and
    // "ACON", so these strings start with it.
    std::string frames = "fram";
    AppendChunk(frames, "icon", cursor);
    std::string body = "ACON";
    AppendChunk(body, "anih", anih);
    AppendChunk(body, "LIST", frames);
    std::string riff;
    AppendChunk(riff, "RIFF", body);
    return riff;
}

// The file's identity on its volume: the same after a move, new after a copy.
unsigned long long FileIndex(const wxString& path)
{
    // An access of 0 is enough to ask for the file's information and does not require the right to
    // read its data.
    const HANDLE file = CreateFileW(path.wc_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = file != INVALID_HANDLE_VALUE && GetFileInformationByHandle(file, &info);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    // The index comes as two 32-bit halves. The high one is widened before the shift, since
    // shifting a 32-bit value by 32 is undefined. 0 stands for a file that could not be queried.
    return known ? (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow
                 : 0;
}

class WindowsFilesTest : public testing::Test {
protected:
    void SetUp() override
    {
        in = dir.MakeSubdir("in");
        out = dir.MakeSubdir("out");
    }

    TempDir dir;
    wxString in, out;
};

}  // namespace

TEST_F(WindowsFilesTest, ReplacingMovesTheNewFileIntoTheOldOnesPlace)
{
    const wxString target = dir.File("photo.png"), temporary = dir.File(".toskavel-1-1.tmp");
    WriteBytes(target, "old");
    WriteBytes(temporary, "new");
    // Taken before the replacement, because the temporary path is gone afterwards. Ruling out 0
    // keeps two failed queries from passing as the same file.
    const unsigned long long moved = FileIndex(temporary);
    ASSERT_NE(moved, 0u);

    wxString reason;
    ASSERT_TRUE(ReplaceFileWith(target, temporary, reason)) << reason;
    EXPECT_EQ(Contents(target), "new");
    EXPECT_EQ(FileIndex(target), moved);  // moved as it was, not copied
    EXPECT_FALSE(wxFileExists(temporary));
}

TEST_F(WindowsFilesTest, ATargetThatCannotBeReplacedIsLeftWhole)
{
    const wxString target = dir.File("photo.png"), temporary = dir.File(".toskavel-1-2.tmp");
    WriteBytes(target, "old");
    WriteBytes(temporary, "new");
    // Another program has the target open and does not let it be deleted.
    const HANDLE held = CreateFileW(target.wc_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    wxString reason;
    EXPECT_FALSE(ReplaceFileWith(target, temporary, reason));
    EXPECT_FALSE(reason.empty());
    // Windows would not delete the file while this handle is open, so it has to be closed before
    // the folder can be removed.
    CloseHandle(held);
    EXPECT_EQ(Contents(target), "old");
    // After a failure the new file is still there under its temporary name; removing it is left to
    // the caller.
    EXPECT_EQ(Contents(temporary), "new");
}

TEST_F(WindowsFilesTest, FolderOfEveryFormatIsRescaledAndTheAnimatedCursorNamed)
{
    // The optional formats are listed only where the build has them, so the test follows the
    // build's settings.
    const struct {
        const char* name;
        wxBitmapType type;
    } formats[] = {
        {"a.bmp", wxBITMAP_TYPE_BMP}, {"a.png", wxBITMAP_TYPE_PNG}, {"a.jpg", wxBITMAP_TYPE_JPEG},
        {"a.tif", wxBITMAP_TYPE_TIFF}, {"a.gif", wxBITMAP_TYPE_GIF}, {"a.pnm", wxBITMAP_TYPE_PNM},
        {"a.pcx", wxBITMAP_TYPE_PCX}, {"a.ico", wxBITMAP_TYPE_ICO}, {"a.cur", wxBITMAP_TYPE_CUR},
        {"a.tga", wxBITMAP_TYPE_TGA}, {"a.xpm", wxBITMAP_TYPE_XPM},
#if TOSKAVEL_WEBP
        {"a.webp", kBitmapTypeWebp},
#endif
#if TOSKAVEL_AVIF
        {"a.avif", kBitmapTypeAvif},
#endif
#if TOSKAVEL_HEIF
        {"a.heic", kBitmapTypeHeif},
#endif
#if TOSKAVEL_JXL
        {"a.jxl", kBitmapTypeJxl},
#endif
    };
    for (const auto& format : formats)
        WriteTestImage(wxFileName(in, format.name).GetFullPath(), 64, 48, format.type);
    WriteBytes(wxFileName(in, "a.ani").GetFullPath(), AnimatedCursorBytes());
    // Shows that the cursor can be read, so the skip expected below comes from writing it and not
    // from a malformed input.
    ASSERT_EQ(ReadImageSize(wxFileName(in, "a.ani").GetFullPath()), wxSize(32, 32));

    const ProgramOutcome outcome =
        RunBatchProgram({"--percent", "--width", "50", "--height", "50", in, out});
    // One skipped file is enough for a status of 1, although the other files are still written,
    // each at half of 64x48.
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(outcome.err.Contains("\"a.ani\" was skipped")) << outcome.err;
    for (const auto& format : formats)
        EXPECT_EQ(ReadImageSize(wxFileName(out, format.name).GetFullPath()), wxSize(32, 24))
            << format.name;
}

TEST_F(WindowsFilesTest, HiddenAndSystemFilesAreNotVisited)
{
    for (const char* name : {"shown.png", "hidden.png", "system.png"})
        WriteTestImage(wxFileName(in, name).GetFullPath(), 40, 30, wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(SetAttribute(wxFileName(in, "hidden.png").GetFullPath(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(SetAttribute(wxFileName(in, "system.png").GetFullPath(), FILE_ATTRIBUTE_SYSTEM));

    const ProgramOutcome outcome = RunBatchProgram({"--width", "20", "--height", "15", in, out});
    // Files passed over for their attributes are not failures, so the status stays 0.
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(FileNamesIn(out), std::vector<wxString>{"shown.png"});
}

TEST_F(WindowsFilesTest, NamesInGreekAndChineseKeepTheirNames)
{
    // FromUTF8 decodes the literals independently of the system's code page, which a plain
    // conversion from char would depend on.
    const wxString greekFolder = dir.MakeSubdir(wxString::FromUTF8("Φωτογραφίες"));
    const wxString chineseFolder = dir.MakeSubdir(wxString::FromUTF8("缩小的图片"));
    const wxString greek = wxString::FromUTF8("θάλασσα.png");
    const wxString chinese = wxString::FromUTF8("山水画.jpg");
    WriteTestImage(wxFileName(greekFolder, greek).GetFullPath(), 64, 48, wxBITMAP_TYPE_PNG);
    WriteTestImage(wxFileName(greekFolder, chinese).GetFullPath(), 64, 48, wxBITMAP_TYPE_JPEG);

    const ProgramOutcome outcome =
        RunBatchProgram({"--percent", "--width", "50", "--height", "50", greekFolder, chineseFolder});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(ReadImageSize(wxFileName(chineseFolder, greek).GetFullPath()), wxSize(32, 24));
    EXPECT_EQ(ReadImageSize(wxFileName(chineseFolder, chinese).GetFullPath()), wxSize(32, 24));
}

TEST_F(WindowsFilesTest, NameOfASkippedFileIsPrintedWhole)
{
    const wxString name = wxString::FromUTF8("χαλασμένο 坏.png");
    // The content is no image, so the file is bound to be skipped. Its name mixes two scripts and
    // a space, and must come through the program's error output unchanged.
    WriteBytes(wxFileName(in, name).GetFullPath(), "not an image");
    const ProgramOutcome outcome = RunBatchProgram({"--width", "20", "--height", "15", in, out});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(outcome.err.Contains("\"" + name + "\" was skipped")) << outcome.err;
}

TEST_F(WindowsFilesTest, ReadOnlyTargetIsLeftAndReported)
{
    WriteTestImage(wxFileName(in, "photo.png").GetFullPath(), 64, 48, wxBITMAP_TYPE_PNG);
    const wxString target = wxFileName(out, "photo.png").GetFullPath();
    WriteBytes(target, "the user's own file");
    ASSERT_TRUE(SetAttribute(target, FILE_ATTRIBUTE_READONLY));

    const ProgramOutcome outcome = RunBatchProgram({"--width", "20", "--height", "15", in, out});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(outcome.err.Contains("photo.png")) << outcome.err;
    EXPECT_TRUE(outcome.err.Contains("read-only")) << outcome.err;
    EXPECT_EQ(Contents(target), "the user's own file");
    // The single name also shows that the failed replacement left no temporary file behind.
    EXPECT_EQ(FileNamesIn(out), std::vector<wxString>{"photo.png"});
    // Windows refuses to delete a read-only file, so the attribute is cleared to let the temporary
    // folder be removed.
    SetFileAttributesW(target.wc_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(WindowsFilesTest, ExistingTargetIsReplacedAndNoTemporaryFileIsLeft)
{
    WriteTestImage(wxFileName(in, "photo.png").GetFullPath(), 64, 48, wxBITMAP_TYPE_PNG);
    const wxString target = wxFileName(out, "photo.png").GetFullPath();
    // The old image is 10x10, unlike the 20x15 asked for, so a target left untouched cannot pass.
    WriteTestImage(target, 10, 10, wxBITMAP_TYPE_PNG);

    const ProgramOutcome outcome = RunBatchProgram({"--width", "20", "--height", "15", in, out});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(ReadImageSize(target), wxSize(20, 15));
    EXPECT_EQ(FileNamesIn(out), std::vector<wxString>{"photo.png"});
}

TEST_F(WindowsFilesTest, PathsOverTwoHundredSixtyCharactersWork)
{
    wxString deep = dir.Path();
    // Each step adds a separator and 60 characters. From a start of 50 the lengths are 111, 172,
    // 233, 294 and 355, where the loop ends. Each folder name stays well below the limit for a
    // single name; it is the whole path that is long.
    while (deep.length() < 300)
        deep = wxFileName(deep, wxString(60, 'd')).GetFullPath();
    // The full flag creates the missing parent folders too, so the deep path need not exist
    // beforehand.
    ASSERT_TRUE(wxFileName::Mkdir(deep + "\\in", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(wxFileName::Mkdir(deep + "\\out", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    WriteTestImage(deep + "\\in\\photo.jpg", 64, 48, wxBITMAP_TYPE_JPEG);

    const ProgramOutcome outcome =
        RunBatchProgram({"--width", "20", "--height", "15", deep + "\\in", deep + "\\out"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(ReadImageSize(deep + "\\out\\photo.jpg"), wxSize(20, 15));
}

// The test run maps a drive letter and a share to fresh folders (see
// windows/run_tests.sh); elsewhere these are skipped.
TEST_F(WindowsFilesTest, DriveRootsAndSharesServeAsSourceAndDestination)
{
    wxString drive, share;
    if (!wxGetEnv("TOSKAVEL_TEST_DRIVE", &drive) || !wxGetEnv("TOSKAVEL_TEST_SHARE", &share))
        GTEST_SKIP() << "TOSKAVEL_TEST_DRIVE and TOSKAVEL_TEST_SHARE name no drive and share";
    // The backslash matters: a drive letter and colon alone mean the current folder on that drive,
    // not its root.
    const wxString root = drive + "\\";
    WriteTestImage(root + "photo.jpg", 64, 48, wxBITMAP_TYPE_JPEG);
    WriteTestImage(root + "chart.png", 30, 20, wxBITMAP_TYPE_PNG);

    ProgramOutcome outcome = RunBatchProgram({"--width", "32", "--height", "24", root, share});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(ReadImageSize(share + "\\photo.jpg"), wxSize(32, 24));
    EXPECT_EQ(ReadImageSize(share + "\\chart.png"), wxSize(32, 24));

    // Goes the other way, with a pattern in place of a folder. Only chart.png matches, so the copy
    // in the root shrinks to 16x12 while photo.jpg there keeps its original 64x48; had the pattern
    // been ignored, it would be 16x12 as well.
    outcome = RunBatchProgram({"--width", "16", "--height", "12", share + "\\*.png", root});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(ReadImageSize(root + "chart.png"), wxSize(16, 12));
    EXPECT_EQ(ReadImageSize(root + "photo.jpg"), wxSize(64, 48));
}
