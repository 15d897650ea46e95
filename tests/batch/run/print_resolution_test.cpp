/*
 * Runs a one-file batch at 300 dots per inch for a range of output formats and reads the
 * resolution back from the copy with exiftool. Each case makes its source in a new temporary
 * folder, runs RunBatch on it and compares the listed tags. The external tools are needed both for
 * reading the tags and for making the 16-bit source, so the test is skipped without them.
 */
#include <gtest/gtest.h>

#include <wx/filename.h>

#include "batch/formats/save_as.h"
#include "batch/run/batch_run.h"
#include "tests/support/external_tools.h"
#include "tests/support/run_record.h"
#include "tests/support/test_images.h"

namespace {

struct ReadTag {
    const char* tag;    // as exiftool names it, with its group
    const char* value;  // as it prints it with -n
};

struct ResolutionCase {
    const char* what;
    // Its beginning and ending also choose how the source is made: "deep" calls for 16 bits, and
    // the ending gives the file type.
    const char* source;  // made by the test, PNG unless it ends otherwise
    SaveAs format;
    const char* copy;
    std::vector<ReadTag> tags;
};

// The copies' resolution fields say 300 dots per inch in every format's own
// way, read back by a program of another hand.
TEST(PrintResolution, EveryFormatCarriesTheDotsPerInchAskedFor)
{
    SKIP_WITHOUT_EXTERNAL_TOOLS();
    // In EXIF and TIFF, unit 2 means inches. JFIF writes inches as 1, and in a PNG's pHYs chunk 1
    // means metres.
    const std::vector<ReadTag> exif = {
        {"EXIF:XResolution", "300"}, {"EXIF:YResolution", "300"}, {"EXIF:ResolutionUnit", "2"}};
    const ResolutionCase cases[] = {
        {"JPEG: JFIF and EXIF", "photo.png", SaveAs::Jpeg, "photo.jpg",
         {{"JFIF:XResolution", "300"}, {"JFIF:YResolution", "300"}, {"JFIF:ResolutionUnit", "1"},
          {"EXIF:XResolution", "300"}, {"EXIF:ResolutionUnit", "2"}}},
        {"a JPEG kept a JPEG", "photo.jpg", SaveAs::Same, "photo.jpg",
         {{"JFIF:XResolution", "300"}, {"JFIF:ResolutionUnit", "1"}, {"EXIF:XResolution", "300"}}},
        // 300 per inch is 11811 per metre.
        {"PNG: pHYs", "photo.png", SaveAs::Same, "photo.png",
         {{"PNG-pHYs:PixelsPerUnitX", "11811"}, {"PNG-pHYs:PixelsPerUnitY", "11811"},
          {"PNG-pHYs:PixelUnits", "1"}}},
        {"16-bit PNG, kept deep", "deep.png", SaveAs::Same, "deep.png",
         {{"PNG-pHYs:PixelsPerUnitX", "11811"}, {"PNG:BitDepth", "16"}}},
        {"TIFF: its own tags", "scan.tif", SaveAs::Same, "scan.tif",
         {{"IFD0:XResolution", "300"}, {"IFD0:YResolution", "300"},
          {"IFD0:ResolutionUnit", "2"}}},
        {"WebP: EXIF", "photo.png", SaveAs::WebP, "photo.webp", exif},
        {"AVIF: EXIF", "photo.png", SaveAs::Avif, "photo.avif", exif},
        {"HEIC: EXIF", "photo.png", SaveAs::Heic, "photo.heic", exif},
        {"JPEG XL: EXIF", "photo.png", SaveAs::Jxl, "photo.jxl", exif},
    };
    for (const ResolutionCase& c : cases) {
        SCOPED_TRACE(c.what);
        // SaveAs::Same needs no lookup, as the copy keeps its source's format. A missing handler
        // fails its own case, and the loop goes on to the rest.
        if (c.format != SaveAs::Same && !FindSaveAsHandler(c.format)) {
            ADD_FAILURE() << "this build writes no such files";
            continue;
        }
        TempDir dir;
        const wxString in = dir.MakeSubdir("in");
        const wxString out = dir.MakeSubdir("out");
        const wxString source = wxFileName(in, c.source).GetFullPath();
        const wxString name(c.source);
        // wxImage holds 8 bits a channel, so a 16-bit source has to come from an external program.
        if (name.StartsWith("deep"))
            RunConvert({"-size", "40x30", "gradient:red-blue", "-depth", "16", source});
        else
            WriteTestImage(source, 40, 30,
                           name.EndsWith(".jpg")   ? wxBITMAP_TYPE_JPEG
                           : name.EndsWith(".tif") ? wxBITMAP_TYPE_TIFF
                                                   : wxBITMAP_TYPE_PNG);
        // The copy is resized to 20 x 15, so the tags are checked on a picture that was really
        // processed.
        BatchRequest request{in, out, 50, 50, SizeMode::Percentage};
        request.saveAs = c.format;
        request.dpi = 300;
        RunRecord run;
        EXPECT_EQ(RunBatch(request, run).written, 1u);
        EXPECT_TRUE(run.problems.empty());
        const wxString copy = wxFileName(out, c.copy).GetFullPath();
        for (const ReadTag& tag : c.tags)
            EXPECT_EQ(ExifTag(copy, tag.tag), tag.value) << tag.tag;
    }
}

}  // namespace
