/*
 * Saves a few bytes through SaveBytesSafely and then looks at the whole folder, so that a lost old
 * file and a leftover temporary one both show.
 */
#include <gtest/gtest.h>

#include <wx/ffile.h>

#include "batch/run/safe_save.h"
#include "tests/support/test_images.h"

namespace {

std::string ReadAll(const wxString& path)
{
    wxFFile file(path, "rb");
    // The buffer gets the file's length before reading, so zero bytes are kept like the others.
    std::string bytes(static_cast<size_t>(file.Length()), '\0');
    file.Read(bytes.data(), bytes.size());
    return bytes;
}

// The zero byte in the middle shows whether the data is handled by length: treated as a C string
// it would end after three of its five bytes.
const Bytes kNewContents = {'n', 'e', 'w', '\0', 'x'};

}  // namespace

TEST(SafeSave, ReplacesAnExistingFileWithTheCompleteContents)
{
    TempDir dir;
    const wxString target = dir.File("out.png");
    WriteBytes(target, "old contents");
    wxString reason;
    ASSERT_TRUE(SaveBytesSafely(kNewContents, target, reason)) << reason;
    // The length is given because the literal alone would end at its zero byte.
    EXPECT_EQ(ReadAll(target), std::string("new\0x", 5));
    EXPECT_EQ(dir.Names(), std::vector<wxString>{"out.png"});
}

TEST(SafeSave, StopBeforeTheRenameLeavesNoFileAndKeepsTheOldOne)
{
    TempDir dir;
    const wxString target = dir.File("icon.ico");
    WriteBytes(target, "old contents");
    StopSignal stop;
    // The stop is requested before the save begins, so the outcome does not depend on timing.
    stop.Request();
    wxString reason;
    EXPECT_FALSE(SaveBytesSafely(kNewContents, target, reason, &stop));
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(ReadAll(target), "old contents");
    EXPECT_EQ(dir.Names(), std::vector<wxString>{"icon.ico"});
}

TEST(SafeSave, MissingFolderIsReportedAndNothingIsCreated)
{
    TempDir dir;
    wxString reason;
    EXPECT_FALSE(SaveBytesSafely(kNewContents, dir.File("gone") + wxFILE_SEP_PATH + "a.png",
                                 reason));
    EXPECT_TRUE(reason.Contains("gone")) << reason;
    EXPECT_TRUE(dir.Names().empty());
}
