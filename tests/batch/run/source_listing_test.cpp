/*
 * Lists a small folder through ListSourceFiles and compares names, order and the readable flag
 * with what was put there. The last test builds a tree and reads it twice, as one listing and file
 * by file through SourceWalk, and requires both to give the same sequence.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include <wx/filename.h>

#include "batch/run/source_listing.h"
#include "batch/run/source_walk.h"
#include "tests/support/hidden_and_linked.h"
#include "tests/support/test_images.h"

namespace {

// Keeps the listing's order, so comparing the result checks the sorting too.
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
        // On Windows a leading dot does not hide a file, so the name alone would not be enough.
        Hide(dir.File(".hidden.png"));
        // A folder whose name matches *.png: it must be left out for being a folder, since its
        // name would let it in.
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
    // A plain file name is a pattern that matches itself, which is how a single file can be given
    // as the source.
    EXPECT_EQ(NamesOf(ListSourceFiles(dir.File("notes.txt"))), std::vector<wxString>{"notes.txt"});
    EXPECT_TRUE(ListSourceFiles(dir.File("nothing-like-this")).paths.empty());
}

TEST_F(SourceListingTest, MissingFolderIsUnreadable)
{
    // The separator at the end makes "gone" the folder to read. Without it the name would be a
    // pattern in the existing folder, which matches nothing.
    const SourceListing listing = ListSourceFiles(dir.File("gone") + wxFILE_SEP_PATH);
    EXPECT_TRUE(listing.paths.empty());
    EXPECT_FALSE(listing.readable);
    EXPECT_TRUE(listing.spec.folder.StartsWith(dir.File("gone"))) << listing.spec.folder;
}

// Read one folder at a time, a tree still comes in the order of all its
// paths sorted together: a folder's files where its name and a separator
// sort among the names next to it.
TEST_F(SourceListingTest, SubfoldersComeInTheOrderOfThePathsWithinTheSource)
{
    // In ASCII the slash lies between '-' and '0', so a-b.png, a/x.png and a0.png show whether a
    // folder is placed by its name with the separator or by its name alone.
    std::vector<wxString> relative = {"A.jpg", "b.png", "c.PNG", "notes.txt"};
    for (const char* name : {"a-b.png", "a0.png", "Ba.png", "a/x.png", "a/y/z.png", "a/y.png",
                             "b/y.png", "B2/w.png", "sub.png/in.png"}) {
        wxString path = name;
        // The expected paths are compared as text, so they need the platform's own separator.
        path.Replace("/", wxString(wxFILE_SEP_PATH));
        wxFileName file(dir.Path() + wxFILE_SEP_PATH + path);
        // With wxPATH_MKDIR_FULL missing parents are made and an existing folder is no error, as
        // for sub.png from SetUp.
        file.Mkdir(wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        WriteBytes(file.GetFullPath(), "x");
        relative.push_back(path);
    }
    // Sorting with the listing's own comparison means this tests the order of the walk, not the
    // comparison.
    std::sort(relative.begin(), relative.end(), ComesBeforeInListing);

    ListingOptions options;
    options.subfolders = true;
    const SourceListing listing = ListSourceFiles(dir.Path(), options);
    EXPECT_EQ(listing.relative, relative);
    // The loop below indexes both lists with one counter, so unequal lengths must end the test
    // here.
    ASSERT_EQ(listing.paths.size(), relative.size());
    for (size_t i = 0; i < relative.size(); ++i)
        EXPECT_EQ(listing.paths[i], dir.Path() + wxFILE_SEP_PATH + relative[i]);

    // Walked file by file, each file's folder is known with all its files.
    SourceWalk walk(SplitSource(dir.Path()), options);
    WalkedFile file;
    size_t given = 0;
    while (walk.Next(file)) {
        // The counter moves on here, so below it includes the current file and Found must be at
        // least as large.
        EXPECT_EQ(file.path, listing.paths[given++]);
        const std::vector<wxString>& folder = *file.folderFiles;
        EXPECT_NE(std::find(folder.begin(), folder.end(), file.path), folder.end());
        // Depth counts the folders below the source: 0 for b.png, 2 for a/y/z.png.
        EXPECT_EQ(file.depth, wxFileName(file.relative).GetDirCount());
        EXPECT_GE(walk.Found(), given);
    }
    EXPECT_EQ(given, relative.size());
    EXPECT_EQ(walk.Found(), relative.size());
}
