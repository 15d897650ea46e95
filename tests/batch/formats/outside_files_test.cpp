// JPEG XL files as other programs write them, of the kinds that once came
// out wrong: each written, or refused with the library's reason.

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

#include <wx/filename.h>

#include "batch/formats/bitmap_types.h"
#include "batch/run/file_rescale.h"
#include "batch/run/result_text.h"
#include "tests/support/external_tools.h"
#include "tests/support/newer_format_files.h"
#include "tests/support/test_images.h"

namespace {

FileResult RescaleByHalf(const wxString& in, const wxString& out, const wxString& name)
{
    return RescaleFile(wxFileName(in, name).GetFullPath(),
                       BatchRequest{in, out, 50, 50, SizeMode::Percentage});
}

}  // namespace

// cjxl keeps a grey JPEG's grey profile, which libjxl accepts only for a
// picture of one colour channel.
TEST(OutsideFiles, GreyJxlMadeFromAJpegIsWrittenGreyWithNothingToReport)
{
    SKIP_WITHOUT_EXTERNAL_TOOLS();
    TempDir dir;
    const wxString in = dir.MakeSubdir("in"), out = dir.MakeSubdir("out");
    WriteGreyJxlFromJpeg(wxFileName(in, "grey.jxl").GetFullPath(), dir.Path());
    const FileResult result = RescaleByHalf(in, out, "grey.jxl");
    EXPECT_EQ(result.outcome, FileOutcome::Written) << DescribeFileResult(result);
    EXPECT_EQ(DescribeFileResult(result), wxString());
    const std::vector<wxString> info =
        RunTool({"jxlinfo", wxFileName(out, "grey.jxl").GetFullPath()});
    ASSERT_FALSE(info.empty());
    EXPECT_TRUE(info[0].Contains("32x24") && info[0].Contains("Grayscale")) << info[0];
}

TEST(OutsideFiles, DamagedJxlFilesGiveTheLibrarysReason)
{
    SKIP_WITHOUT_EXTERNAL_TOOLS();
    TempDir dir;
    const wxString in = dir.MakeSubdir("in"), out = dir.MakeSubdir("out");
    WriteDamagedJxls(wxFileName(in, "cut.jxl").GetFullPath(),
                     wxFileName(in, "scrambled.jxl").GetFullPath(), dir.Path());
    for (const char* name : {"cut.jxl", "scrambled.jxl"}) {
        const FileResult result = RescaleByHalf(in, out, name);
        EXPECT_EQ(result.outcome, FileOutcome::Skipped) << name;
        // The reason goes beyond the bare fact, and names no place in
        // libjxl's source.
        EXPECT_TRUE(result.skipReason.StartsWith("it could not be read as an image ("))
            << result.skipReason;
        EXPECT_FALSE(result.skipReason.Contains(".cc:")) << result.skipReason;
        EXPECT_FALSE(result.skipReason.Contains("could not be decoded")) << result.skipReason;
    }
}

// The colours of partly transparent pixels come out straight, as they were
// before they were multiplied by their alpha, not darkened by it. libjxl
// 0.7's own decoder, djxl, gives them as stored (multiplied), so its
// picture is divided by its alpha here.
TEST(OutsideFiles, PremultipliedJxlComesOutWithStraightColours)
{
    SKIP_WITHOUT_EXTERNAL_TOOLS();
    TempDir dir;
    const wxString in = dir.MakeSubdir("in"), out = dir.MakeSubdir("out");
    const wxString reference = dir.File("reference.png"), copy = dir.File("copy.png");
    WritePremultipliedJxl(wxFileName(in, "glass.jxl").GetFullPath());
    // Decoded and written anew, not copied as it is at its own size: leaving
    // out private details (of which it has none) asks for that.
    BatchRequest request{in, out, 100, 100, SizeMode::Percentage};
    request.stripPrivate = true;
    const FileResult result = RescaleFile(wxFileName(in, "glass.jxl").GetFullPath(), request);
    ASSERT_EQ(result.outcome, FileOutcome::Written) << DescribeFileResult(result);
    RunTool({"djxl", wxFileName(in, "glass.jxl").GetFullPath(), reference});
    RunTool({"djxl", wxFileName(out, "glass.jxl").GetFullPath(), copy});

    wxImage stored, got;
    ASSERT_TRUE(stored.LoadFile(reference, wxBITMAP_TYPE_PNG));
    ASSERT_TRUE(got.LoadFile(copy, wxBITMAP_TYPE_PNG));
    ASSERT_EQ(got.GetSize(), stored.GetSize());
    ASSERT_TRUE(got.HasAlpha() && stored.HasAlpha());
    int worst = 0;
    for (int y = 0; y < got.GetHeight(); ++y)
        for (int x = 0; x < got.GetWidth(); ++x) {
            const int alpha = stored.GetAlpha(x, y);
            EXPECT_EQ(got.GetAlpha(x, y), alpha);
            // Below that, a colour divided by its alpha is too coarse to compare.
            if (alpha < 64)
                continue;
            const auto straight = [alpha](int c) { return (c * 255 + alpha / 2) / alpha; };
            worst = std::max({worst, std::abs(got.GetRed(x, y) - straight(stored.GetRed(x, y))),
                              std::abs(got.GetGreen(x, y) - straight(stored.GetGreen(x, y))),
                              std::abs(got.GetBlue(x, y) - straight(stored.GetBlue(x, y)))});
            EXPECT_NEAR(got.GetRed(x, y), 230, 3);
        }
    EXPECT_LE(worst, 2);
}
