#include <gtest/gtest.h>

#include <wx/mstream.h>

#include "batch/formats/jpeg/jpeg_quality.h"
#include "batch/run/file_bytes.h"
#include "batch/run/file_rescale.h"
#include "tests/support/test_images.h"

namespace {

Bytes EncodeJpeg(const wxImage& image, int quality)
{
    wxImage copy = image;
    copy.SetOption(wxIMAGE_OPTION_QUALITY, quality);
    wxMemoryOutputStream stream;
    EXPECT_TRUE(copy.SaveFile(stream, wxBITMAP_TYPE_JPEG));
    Bytes bytes(stream.GetLength());
    stream.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

}  // namespace

TEST(JpegQuality, LibjpegTablesAtEveryQualityAreRecognised)
{
    for (bool colour : {true, false})
        for (int quality = 1; quality <= 100; ++quality)
            EXPECT_EQ(EstimateJpegQuality(StandardJpegTables(quality, colour)), quality)
                << (colour ? "colour" : "grey") << " at " << quality;
}

TEST(JpegQuality, FileSavedAtAQualityIsEstimatedFromItsOwnTables)
{
    const struct {
        int quality;
        bool grey;
    } cases[] = {{95, false}, {95, true}, {75, false}, {30, false}, {100, false}};
    for (const auto& c : cases) {
        wxImage image = MakeTestImage(48, 32);
        if (c.grey)
            image = image.ConvertToGreyscale();
        const std::optional<JpegTables> tables = ReadJpegTables(EncodeJpeg(image, c.quality));
        ASSERT_TRUE(tables.has_value());
        const std::optional<int> estimate = EstimateJpegQuality(*tables);
        ASSERT_TRUE(estimate.has_value()) << c.quality;
        EXPECT_NEAR(*estimate, c.quality, 2) << (c.grey ? "grey" : "colour");
    }
}

TEST(JpegQuality, TablesThatMatchNoQualityAndNonJpegFilesFallBackTo90)
{
    // Coarse luminance with the finest chrominance: no libjpeg quality comes close.
    JpegTables odd = StandardJpegTables(10, true);
    odd.quant[1]->fill(1);
    EXPECT_FALSE(EstimateJpegQuality(odd).has_value());

    EXPECT_FALSE(ReadJpegTables(Bytes{'n', 'o', 't'}).has_value());
    EXPECT_EQ(OutputJpegQuality(Bytes()), kFallbackJpegQuality);
    EXPECT_EQ(OutputJpegQuality(Bytes{0xff, 0xd8, 0xff}), kFallbackJpegQuality);
}

TEST(JpegQuality, RescaledCopyIsWrittenAtTheSourcesQuality)
{
    TempDir dir;
    const wxString in = dir.MakeSubdir("in");
    const wxString out = dir.MakeSubdir("out");
    for (int quality : {95, 60}) {
        const wxString name = wxString::Format("q%d.jpg", quality);
        const Bytes source = EncodeJpeg(MakeTestImage(96, 64), quality);
        WriteBytes(in + "/" + name, std::string(source.begin(), source.end()));

        wxString problem;
        ASSERT_EQ(RescaleFile(in + "/" + name, BatchRequest{in, out, 50, 50, SizeMode::Percentage},
                              problem),
                  FileOutcome::Written)
            << problem;
        EXPECT_TRUE(problem.empty()) << problem;
        Bytes written;
        wxString reason;
        ASSERT_TRUE(ReadFileBytes(out + "/" + name, written, reason)) << reason;
        EXPECT_EQ(OutputJpegQuality(written), quality);
    }
}

TEST(JpegQuality, JpegFromAnotherFormatIsWrittenAt90)
{
    TempDir dir;
    const wxString in = dir.MakeSubdir("in");
    const wxString out = dir.MakeSubdir("out");
    // PNG content under a JPEG name: no tables to estimate from.
    WriteTestImage(in + "/drawing.jpg", 40, 30, wxBITMAP_TYPE_PNG);
    wxString problem;
    ASSERT_EQ(RescaleFile(in + "/drawing.jpg", BatchRequest{in, out, 20, 15, SizeMode::Pixel}, problem),
              FileOutcome::Written)
        << problem;
    Bytes written;
    wxString reason;
    ASSERT_TRUE(ReadFileBytes(out + "/drawing.jpg", written, reason));
    EXPECT_EQ(OutputJpegQuality(written), 90);
}
