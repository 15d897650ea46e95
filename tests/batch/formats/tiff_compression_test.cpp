#include <gtest/gtest.h>

#include <wx/filename.h>

#include "batch/run/batch_run.h"
#include "tests/support/external_tools.h"
#include "tests/support/run_record.h"
#include "tests/support/test_images.h"

namespace {

const char* const kPhoto = "/usr/share/backgrounds/mate/nature/Dune.jpg";

struct CompressionCase {
    const char* what;
    const char* compress;    // ImageMagick's name for the source's compression; "": a PNG
    const char* compression; // the copy's Compression tag
    const char* predictor;   // the copy's Predictor tag; "" for none
};

// A photo halved: each TIFF copy is stored as its source was, and one made
// from another format gets LZW with the horizontal predictor. Compressed
// without loss, the halved copy is smaller than its source, as it should be.
TEST(TiffCompression, ACopyKeepsItsSourcesCompression)
{
    SKIP_WITHOUT_EXTERNAL_TOOLS();
    const CompressionCase cases[] = {
        {"uncompressed", "None", "1", ""},
        {"LZW", "LZW", "5", "2"},
        {"Deflate", "Zip", "8", "2"},
        {"PackBits", "RLE", "32773", ""},
        {"JPEG", "JPEG", "7", ""},
        {"a PNG under a TIFF's name", "", "5", "2"},
    };
    for (const CompressionCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const wxString in = dir.MakeSubdir("in");
        const wxString out = dir.MakeSubdir("out");
        // The copy's format follows the name; the source's, its contents.
        const wxString source = wxFileName(in, "photo.tif").GetFullPath();
        if (*c.compress)
            RunConvert({kPhoto, "-resize", "800x500", "-compress", c.compress, source});
        else
            RunConvert({kPhoto, "-resize", "800x500", "png:" + source});

        BatchRequest request;
        request.source = in;
        request.destination = out;
        request.width = 50;
        request.height = 50;
        request.mode = SizeMode::Percentage;
        RunRecord run;
        RunBatch(request, run);
        EXPECT_TRUE(run.problems.empty());

        const wxString copy = wxFileName(out, "photo.tif").GetFullPath();
        EXPECT_EQ(ReadImageSize(copy), wxSize(400, 250));
        EXPECT_EQ(ExifTag(copy, "Compression"), c.compression);
        EXPECT_EQ(ExifTag(copy, "Predictor"), c.predictor);
        if (wxString(c.compression) != "1" && *c.compress) {
            EXPECT_LT(wxFileName::GetSize(copy), wxFileName::GetSize(source));
        }
    }
}

}  // namespace
