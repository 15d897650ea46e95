#include <gtest/gtest.h>

#include <exiv2/exiv2.hpp>
#include <wx/filename.h>

#include "batch/run/batch_run.h"
#include "batch/run/request_check.h"
#include "tests/support/run_record.h"
#include "tests/support/test_images.h"

namespace {

wxString In(const wxString& folder, const wxString& name)
{
    return wxFileName(folder, name).GetFullPath();
}

// Writes `when` ("YYYY:MM:DD HH:MM:SS") as the photo's date taken.
void SetDateTaken(const wxString& path, const char* when)
{
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(std::string(path.utf8_str()));
    image->readMetadata();
    Exiv2::ExifData exif = image->exifData();
    exif["Exif.Photo.DateTimeOriginal"] = std::string(when);
    image->setExifData(exif);
    image->writeMetadata();
}

void SetModified(const wxString& path, const wxDateTime& when)
{
    ASSERT_TRUE(wxFileName(path).SetTimes(nullptr, &when, nullptr));
}

BatchRequest HalfSize(const wxString& source, const wxString& destination,
                      const wxString& pattern)
{
    BatchRequest request{source, destination, 50, 50, SizeMode::Percentage};
    request.namePattern = pattern;
    return request;
}

struct CounterCase {
    const char* pattern;
    long startNumber;
    bool subfolders;
    unsigned workers;
    // The copies' paths within the destination, for the files in listing
    // order (a.png ... e.png, then sub/f.png ... sub/h.png).
    std::vector<const char*> copies;
};

// Numbers are given as the files are listed, so they follow the listing
// order however many workers make the copies, and through subfolders.
TEST(NameFieldsRun, TheCounterFollowsTheListingOrder)
{
    const CounterCase cases[] = {
        {"shop-{n:3}", 1, false, 4, {"shop-001", "shop-002", "shop-003", "shop-004", "shop-005"}},
        {"{n}", 9, false, 3, {"9", "10", "11", "12", "13"}},
        {"{name}_{n:2}", 0, true, 4,
         {"a_00", "b_01", "c_02", "d_03", "e_04", "sub/f_05", "sub/g_06", "sub/h_07"}},
    };
    for (const CounterCase& c : cases) {
        SCOPED_TRACE(c.pattern);
        TempDir dir;
        const wxString source = dir.MakeSubdir("in");
        const wxString out = dir.MakeSubdir("out");
        const wxString sub = In(source, "sub");
        ASSERT_TRUE(wxFileName::Mkdir(sub));
        // Each file a width of its own, to tell which copy is whose.
        const char* names[] = {"a", "b", "c", "d", "e", "f", "g", "h"};
        for (int i = 0; i < 8; ++i)
            WriteTestImage(In(i < 5 ? source : sub, wxString(names[i]) + ".png"), 20 + 2 * i, 10,
                           wxBITMAP_TYPE_PNG);
        BatchRequest request = HalfSize(source, out, c.pattern);
        request.startNumber = c.startNumber;
        request.subfolders = c.subfolders;
        ASSERT_EQ(FindRequestProblem(request), "");
        RunRecord record;
        EXPECT_EQ(RunBatch(request, record, c.workers).written, c.copies.size());
        for (size_t i = 0; i < c.copies.size(); ++i) {
            wxString copy = wxString(c.copies[i]) + ".png";
            copy.Replace("/", wxString(wxFileName::GetPathSeparator()));
            EXPECT_EQ(ReadImageSize(out + wxFileName::GetPathSeparator() + copy),
                      wxSize(10 + static_cast<int>(i), 5))
                << copy;
        }
    }
}

// A run of several sizes numbers its files, not its copies.
TEST(NameFieldsRun, EveryCopyOfAFileHasItsNumber)
{
    TempDir dir;
    const wxString source = dir.MakeSubdir("in");
    const wxString out = dir.MakeSubdir("out");
    WriteTestImage(In(source, "a.png"), 400, 300, wxBITMAP_TYPE_PNG);
    WriteTestImage(In(source, "b.png"), 300, 400, wxBITMAP_TYPE_PNG);
    BatchRequest request = HalfSize(source, out, "{n:2}-{preset}");
    request.presets = {BuiltInPresets()[0], BuiltInPresets()[4]};  // Thumbnail, Half
    ASSERT_EQ(request.presets[0].name, "Thumbnail");
    ASSERT_EQ(request.presets[1].name, "Half");
    RunRecord record;
    EXPECT_EQ(RunBatch(request, record, 2).written, 4u);
    EXPECT_EQ(FileNamesIn(out), (std::vector<wxString>{"01-Half.png", "01-Thumbnail.png",
                                                        "02-Half.png", "02-Thumbnail.png"}));
    EXPECT_EQ(ReadImageSize(In(out, "02-Half.png")), wxSize(150, 200));
}

// The photo's date taken, else the day the file last changed; a copy in
// another format (WebP's EXIF is read by its own library) keeps it.
TEST(NameFieldsRun, TheDateIsWhenThePhotoWasTakenElseTheFilesDate)
{
    TempDir dir;
    const wxString source = dir.MakeSubdir("in");
    const wxString webp = dir.MakeSubdir("webp");
    const wxString out = dir.MakeSubdir("out");
    WriteTestImage(In(source, "beach.jpg"), 64, 48, wxBITMAP_TYPE_JPEG);
    SetDateTaken(In(source, "beach.jpg"), "2024:07:14 10:30:05");
    WriteTestImage(In(source, "plain.png"), 64, 48, wxBITMAP_TYPE_PNG);
    SetModified(In(source, "plain.png"), wxDateTime(2, wxDateTime::Mar, 2023, 12, 0, 0));
    // The file's own date must not be what the photo's name shows.
    SetModified(In(source, "beach.jpg"), wxDateTime(1, wxDateTime::Jan, 2020, 12, 0, 0));

    RunRecord record;
    EXPECT_EQ(RunBatch(HalfSize(source, out, "{date} {name}"), record, 2).written, 2u);
    EXPECT_EQ(FileNamesIn(out),
              (std::vector<wxString>{"2023-03-02 plain.png", "2024-07-14 beach.jpg"}));

    BatchRequest toWebp = HalfSize(In(source, "*.jpg"), webp, "{name}");
    toWebp.saveAs = SaveAs::WebP;
    ASSERT_EQ(RunBatch(toWebp, record, 1).written, 1u);
    const wxString again = dir.MakeSubdir("again");
    EXPECT_EQ(RunBatch(HalfSize(webp, again, "{date:%Y%m%d-%H%M%S}"), record, 1).written, 1u);
    EXPECT_EQ(FileNamesIn(again), (std::vector<wxString>{"20240714-103005.webp"}));
    EXPECT_TRUE(record.problems.empty()) << record.problems.front();
}

// Two photos of one day under {date} meet: the first in listing order keeps
// the name.
TEST(NameFieldsRun, PhotosOfOneDateFollowTheCollisionRule)
{
    TempDir dir;
    const wxString source = dir.MakeSubdir("in");
    const wxString out = dir.MakeSubdir("out");
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        WriteTestImage(In(source, name), 40, 30, wxBITMAP_TYPE_JPEG);
    SetDateTaken(In(source, "a.jpg"), "2024:07:14 09:00:00");
    SetDateTaken(In(source, "b.jpg"), "2024:07:14 18:00:00");
    SetDateTaken(In(source, "c.jpg"), "2024:07:15 09:00:00");
    RunRecord record;
    EXPECT_EQ(RunBatch(HalfSize(source, out, "{date}"), record, 3).written, 2u);
    EXPECT_EQ(FileNamesIn(out), (std::vector<wxString>{"2024-07-14.jpg", "2024-07-15.jpg"}));
    ASSERT_EQ(record.problems.size(), 1u) << record.problems.front();
    EXPECT_FALSE(record.MessagesNaming("b.jpg").empty());
    EXPECT_TRUE(record.problems.front().Contains("\"a.jpg\" is written under the same name"))
        << record.problems.front();
}

// {ext} keeps apart what one format would bring together; {folder} is the
// source's folder.
TEST(NameFieldsRun, TheExtensionAndFolderFieldsNameTheSource)
{
    TempDir dir;
    const wxString source = dir.MakeSubdir("Photos");
    const wxString out = dir.MakeSubdir("out");
    WriteTestImage(In(source, "beach.jpg"), 40, 30, wxBITMAP_TYPE_JPEG);
    WriteTestImage(In(source, "beach.png"), 40, 30, wxBITMAP_TYPE_PNG);
    BatchRequest request = HalfSize(source, out, "{folder}-{name}-{ext}");
    request.saveAs = SaveAs::Png;
    RunRecord record;
    EXPECT_EQ(RunBatch(request, record, 2).written, 2u);
    EXPECT_EQ(FileNamesIn(out),
              (std::vector<wxString>{"Photos-beach-jpg.png", "Photos-beach-png.png"}));
}

TEST(NameFieldsRun, ANegativeStartNumberIsRefused)
{
    TempDir dir;
    BatchRequest request = HalfSize(dir.Path(), dir.Path(), "{n}");
    request.startNumber = -1;
    EXPECT_EQ(FindRequestProblem(request), "The start number must be a whole number from 0 up.");
}

}  // namespace
