/*
 * Runs the rescaler on one file at a time and checks what lands in the output folder. A
 * parameterised test writes the test image in each listed format, halves it and expects the same
 * format under the same name. Two more tests cover refusals: an extension that cannot be written,
 * and a save that fails while an earlier output exists.
 */
#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/ffile.h>

#include "tests/support/one_file.h"
#include "tests/support/test_images.h"

namespace {

struct FormatCase {
    const char* fileName;
    wxBitmapType type;
};

class FileFormatTest : public testing::TestWithParam<FormatCase> {};

}  // namespace

TEST_P(FileFormatTest, WritableFormatRoundTripsInItsOwnFormat)
{
    const FormatCase& format = GetParam();
    TempDir dir;
    const wxString in = dir.MakeSubdir("in");
    const wxString out = dir.MakeSubdir("out");
    WriteTestImage(in + "/" + format.fileName, 64, 48, format.type);

    const BatchRequest request{in, out, 50, 50, SizeMode::Percentage};
    wxString problem;
    ASSERT_EQ(RescaleOne(in + "/" + format.fileName, request, problem), FileOutcome::Written)
        << problem;

    wxImage result;
    // With wxBITMAP_TYPE_ANY the content decides the type, so GetType below tells the format
    // really written, not the one the extension suggests.
    ASSERT_TRUE(result.LoadFile(out + "/" + format.fileName, wxBITMAP_TYPE_ANY));
    EXPECT_EQ(result.GetSize(), wxSize(32, 24));
    EXPECT_EQ(result.GetType(), format.type);
    EXPECT_TRUE(problem.empty()) << problem;
}

INSTANTIATE_TEST_SUITE_P(
    AllWritable, FileFormatTest,
    testing::Values(FormatCase{"a.bmp", wxBITMAP_TYPE_BMP}, FormatCase{"a.png", wxBITMAP_TYPE_PNG},
                    FormatCase{"a.jpg", wxBITMAP_TYPE_JPEG}, FormatCase{"a.JPEG", wxBITMAP_TYPE_JPEG},
                    FormatCase{"a.tif", wxBITMAP_TYPE_TIFF}, FormatCase{"a.gif", wxBITMAP_TYPE_GIF},
                    FormatCase{"a.pnm", wxBITMAP_TYPE_PNM}, FormatCase{"a.pcx", wxBITMAP_TYPE_PCX},
                    FormatCase{"a.ico", wxBITMAP_TYPE_ICO}, FormatCase{"a.cur", wxBITMAP_TYPE_CUR},
                    FormatCase{"a.tga", wxBITMAP_TYPE_TGA}, FormatCase{"a.xpm", wxBITMAP_TYPE_XPM}),
    [](const testing::TestParamInfo<FormatCase>& info) {
        // gtest allows no dot in a test name, so the leading "a." is dropped, which needs exactly
        // one character before the dot. a.jpg and a.JPEG stay distinct as jpg and JPEG.
        std::string name = info.param.fileName;
        return name.substr(2);
    });

TEST(FileFormats, ReadOnlyFormatIsSkippedWithAMessageAndNothingWritten)
{
    TempDir dir;
    const wxString in = dir.MakeSubdir("in");
    const wxString out = dir.MakeSubdir("out");
    // Content that loads fine: only the extension decides what can be written.
    WriteTestImage(in + "/moving.ani", 16, 16, wxBITMAP_TYPE_PNG);
    wxString problem;
    EXPECT_EQ(RescaleOne(in + "/moving.ani", BatchRequest{in, out, 8, 8, SizeMode::Pixel}, problem),
              FileOutcome::Skipped);
    EXPECT_TRUE(problem.Contains("moving.ani")) << problem;
    EXPECT_TRUE(problem.Contains("extension")) << problem;
    EXPECT_FALSE(wxFileExists(out + "/moving.ani"));
}

TEST(FileFormats, SaveThatFailsLeavesNothingAndKeepsTheOldFile)
{
    TempDir dir;
    const wxString in = dir.MakeSubdir("in");
    const wxString out = dir.MakeSubdir("out");
    // 200 pixels make a valid icon to read, but 200 percent of them is 400, so it is the save that
    // fails.
    WriteTestImage(in + "/icon.ico", 200, 200, wxBITMAP_TYPE_ICO);
    WriteBytes(out + "/icon.ico", "old contents");
    wxString problem;
    // Icons cannot be wider than 256 pixels.
    EXPECT_EQ(RescaleOne(in + "/icon.ico", BatchRequest{in, out, 200, 200, SizeMode::Percentage},
                          problem),
              FileOutcome::Skipped);
    EXPECT_TRUE(problem.Contains("icon.ico")) << problem;
    wxFFile old(out + "/icon.ico", "rb");
    // "old contents" is 12 bytes long, so a file emptied or cut by the failed save would show.
    EXPECT_EQ(old.Length(), 12);
    EXPECT_EQ(dir.Names(), (std::vector<wxString>{"in", "out"}));
    wxArrayString files;
    // Hidden files count too, so a temporary file left behind by the save would make this 2.
    EXPECT_EQ(wxDir::GetAllFiles(out, &files, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN), 1u);
}
