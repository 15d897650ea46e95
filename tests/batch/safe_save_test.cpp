/*
 * Saves images through SaveImageSafely, once with success and twice with a failure, and checks
 * that the target is either the complete new image or what was there before, with no other file
 * beside it.
 */
#include <gtest/gtest.h>

#include <wx/ffile.h>

#include "batch/safe_save.h"
#include "tests/support/test_images.h"

namespace {

// ISO 8859-1 maps each byte to one character and back, so no byte is changed or refused on the
// way. The result ends at the first zero byte, which suits the plain text read here.
std::string ReadAll(const wxString& path)
{
    wxFFile file(path, "rb");
    wxString text;
    file.ReadAll(&text, wxConvISO8859_1);
    return std::string(text.mb_str(wxConvISO8859_1));
}

}  // namespace

TEST(SafeSave, ReplacesAnExistingFileWithTheCompleteImage)
{
    TempDir dir;
    const wxString target = dir.File("out.png");
    WriteBytes(target, "old contents");
    wxString reason;
    // A failure ends the test, as the size check below would otherwise read the old text as an
    // image.
    ASSERT_TRUE(SaveImageSafely(MakeTestImage(20, 10), wxBITMAP_TYPE_PNG, target, reason)) << reason;
    EXPECT_EQ(ReadImageSize(target), wxSize(20, 10));
    EXPECT_EQ(dir.Names(), std::vector<wxString>{"out.png"});
}

TEST(SafeSave, FailedSaveLeavesNoFileAndKeepsTheOldOne)
{
    TempDir dir;
    const wxString target = dir.File("icon.ico");
    WriteBytes(target, "old contents");
    wxString reason;
    // Icons cannot be wider than 256 pixels: the handler gives up part way.
    EXPECT_FALSE(SaveImageSafely(MakeTestImage(300, 20), wxBITMAP_TYPE_ICO, target, reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(ReadAll(target), "old contents");
    EXPECT_EQ(dir.Names(), std::vector<wxString>{"icon.ico"});
}

TEST(SafeSave, MissingFolderIsReportedAndNothingIsCreated)
{
    TempDir dir;
    wxString reason;
    EXPECT_FALSE(SaveImageSafely(MakeTestImage(4, 4), wxBITMAP_TYPE_PNG,
                                 dir.File("gone") + wxFILE_SEP_PATH + "a.png", reason));
    EXPECT_TRUE(reason.Contains("gone")) << reason;
    EXPECT_TRUE(dir.Names().empty());
}
