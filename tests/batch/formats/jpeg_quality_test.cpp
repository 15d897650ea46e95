/*
 * Checks that the quality a JPEG was saved at can be worked out from its quantisation tables, and
 * that a rescaled copy is written at that quality. The estimate is tried first on tables built in
 * memory, then on tables read back from files wxImage encoded, and last through RescaleOne on
 * files in a temporary folder. Input that gives no estimate has to end at the fallback quality, in
 * the helper here as well as in a full rescale.
 */
#include <gtest/gtest.h>

#include <wx/mstream.h>

#include "batch/formats/jpeg/jpeg_quality.h"
#include "batch/formats/jpeg/jpeg_tables.h"
#include "batch/headers/image_header.h"
#include "batch/run/file_bytes.h"
#include "tests/support/one_file.h"
#include "tests/support/test_images.h"

namespace {

Bytes EncodeJpeg(const wxImage& image, int quality)
{
    // The copy is needed because the option is set on the image itself; SetOption gives the copy
    // its own data first, so the caller's image keeps its options.
    wxImage copy = image;
    copy.SetOption(wxIMAGE_OPTION_QUALITY, quality);
    wxMemoryOutputStream stream;
    EXPECT_TRUE(copy.SaveFile(stream, wxBITMAP_TYPE_JPEG));
    Bytes bytes(stream.GetLength());
    stream.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

// The quality a rescaled copy of this file is written at: the estimate its
// header gives, or the fallback.
int OutputQuality(const Bytes& file)
{
    // A result equal to the fallback does not show whether an estimate was found, so the tests
    // that expect a real estimate use other qualities.
    return ReadImageHeader(file, wxBITMAP_TYPE_JPEG).quality.value_or(kFallbackJpegQuality);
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
        const std::optional<JpegHeader> header = ReadJpegHeader(EncodeJpeg(image, c.quality));
        ASSERT_TRUE(header.has_value());
        const std::optional<int> estimate = EstimateJpegQuality(header->tables);
        ASSERT_TRUE(estimate.has_value()) << c.quality;
        // Tables read from an encoded file may be off by 2 either way: 28 to 32 passes for 30.
        EXPECT_NEAR(*estimate, c.quality, 2) << (c.grey ? "grey" : "colour");
    }
}

TEST(JpegQuality, TablesThatMatchNoQualityAndNonJpegFilesFallBackTo90)
{
    // Coarse luminance with the finest chrominance: no libjpeg quality comes close.
    JpegTables odd = StandardJpegTables(10, true);
    // Steps of 1 are what libjpeg uses at quality 100, against quality 10 in the other table.
    odd.quant[1]->fill(1);
    EXPECT_FALSE(EstimateJpegQuality(odd).has_value());

    EXPECT_FALSE(ReadJpegHeader(Bytes{'n', 'o', 't'}).has_value());
    EXPECT_EQ(OutputQuality(Bytes()), kFallbackJpegQuality);
    // These three bytes open like a JPEG but stop inside the next marker.
    EXPECT_EQ(OutputQuality(Bytes{0xff, 0xd8, 0xff}), kFallbackJpegQuality);
}

TEST(JpegQuality, RescaledCopyIsWrittenAtTheSourcesQuality)
{
    TempDir dir;
    const wxString in = dir.MakeSubdir("in");
    const wxString out = dir.MakeSubdir("out");
    // Neither quality is 90, so a copy written at the fallback would fail the last check.
    for (int quality : {95, 60}) {
        const wxString name = wxString::Format("q%d.jpg", quality);
        const Bytes source = EncodeJpeg(MakeTestImage(96, 64), quality);
        WriteBytes(in + "/" + name, std::string(source.begin(), source.end()));

        wxString problem;
        ASSERT_EQ(RescaleOne(in + "/" + name, BatchRequest{in, out, 50, 50, SizeMode::Percentage},
                              problem),
                  FileOutcome::Written)
            << problem;
        EXPECT_TRUE(problem.empty()) << problem;
        Bytes written;
        wxString reason;
        ASSERT_TRUE(ReadFileBytes(out + "/" + name, written, reason)) << reason;
        EXPECT_EQ(OutputQuality(written), quality);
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
    ASSERT_EQ(RescaleOne(in + "/drawing.jpg", BatchRequest{in, out, 20, 15, SizeMode::Pixel}, problem),
              FileOutcome::Written)
        << problem;
    Bytes written;
    wxString reason;
    ASSERT_TRUE(ReadFileBytes(out + "/drawing.jpg", written, reason));
    // The literal pins the fallback's value; the other tests compare with the constant and would
    // follow a change to it.
    EXPECT_EQ(OutputQuality(written), 90);
}
