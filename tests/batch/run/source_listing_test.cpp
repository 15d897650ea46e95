#include <gtest/gtest.h>

#include <wx/filename.h>

#include "batch/run/source_listing.h"
#include "tests/support/hidden_and_linked.h"
#include "tests/support/test_images.h"

namespace {

std::vector<wxString> NamesOf(const SourceListing& listing)
{
    std::vector<wxString> names;
    for (const wxString& path : listing.paths)
        names.push_back(wxFileName(path).GetFullName());
    return names;
}

class SourceListingTest : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"b.png", "A.jpg", "c.PNG", "notes.txt", ".hidden.png"})
            WriteBytes(dir.File(name), "x");
        Hide(dir.File(".hidden.png"));
        dir.MakeSubdir("sub.png");
    }
    TempDir dir;
};

}  // namespace

TEST_F(SourceListingTest, FolderWithOrWithoutSeparatorListsPlainVisibleFilesSortedByName)
{
    const std::vector<wxString> expected = {"A.jpg", "b.png", "c.PNG", "notes.txt"};
    for (const wxString& source : {dir.Path(), dir.Path() + wxFILE_SEP_PATH}) {
        const SourceListing listing = ListSourceFiles(source);
        EXPECT_TRUE(listing.readable);
        EXPECT_EQ(NamesOf(listing), expected) << source;
        EXPECT_EQ(listing.paths.front(), wxFileName(dir.Path(), "A.jpg").GetFullPath());
    }
}

TEST_F(SourceListingTest, LastPartThatIsNoFolderIsANamePattern)
{
#ifdef __WINDOWS__
    // Windows matches names as it compares them, without regard to case.
    const std::vector<wxString> pngs = {"b.png", "c.PNG"};
#else
    const std::vector<wxString> pngs = {"b.png"};
#endif
    EXPECT_EQ(NamesOf(ListSourceFiles(dir.File("*.png"))), pngs);
    EXPECT_EQ(NamesOf(ListSourceFiles(dir.File("notes.txt"))), std::vector<wxString>{"notes.txt"});
    EXPECT_TRUE(ListSourceFiles(dir.File("nothing-like-this")).paths.empty());
}

TEST_F(SourceListingTest, MissingFolderIsUnreadable)
{
    const SourceListing listing = ListSourceFiles(dir.File("gone") + wxFILE_SEP_PATH);
    EXPECT_TRUE(listing.paths.empty());
    EXPECT_FALSE(listing.readable);
    EXPECT_TRUE(listing.spec.folder.StartsWith(dir.File("gone"))) << listing.spec.folder;
}
