/*
 * Checks when a batch run hands over the source's exact bytes and when it has to encode anew. Each
 * test writes a picture into one temporary folder, runs RunBatch into a second one and compares
 * both files whole through Contents. One test walks a table of requests over 64x48 pictures; the
 * other makes a 16-bit PNG with external tools and runs the same request twice, the second time
 * with a print resolution.
 */
#include <gtest/gtest.h>

#include <wx/ffile.h>
#include <wx/filename.h>

#include "batch/formats/bitmap_types.h"
#include "batch/run/batch_run.h"
#include "tests/support/external_tools.h"
#include "tests/support/run_record.h"
#include "tests/support/test_images.h"

namespace {

std::string Contents(const wxString& path)
{
    wxFFile file(path, "rb");
    // A file that cannot be opened gives an empty string, so two missing files would compare as
    // equal.
    std::string bytes(file.IsOpened() ? static_cast<size_t>(file.Length()) : 0, '\0');
    if (!bytes.empty())
        file.Read(&bytes[0], bytes.size());
    return bytes;
}

struct SameBytesCase {
    const char* what;
    const char* source;
    void (*ask)(BatchRequest& request);  // what the user asks for beyond 100%
    bool sameBytes;
};

// A copy at its own size, in its own format, with nothing asked that changes
// its bytes, is the source itself: decoding and encoding it again would only
// lose some of it.
TEST(SameBytes, ACopyThatChangesNothingIsTheSourceItself)
{
    // The last row's 99 is a percentage, since no mode is set there: 99% of 64 is 63.36 pixels, so
    // the width cannot stay 64.
    const SameBytesCase cases[] = {
        {"a JPEG at 100%", "photo.jpg", [](BatchRequest&) {}, true},
        {"a PNG at its own pixel size", "chart.png",
         [](BatchRequest& r) {
             // These numbers must match the 64x48 given to WriteTestImage below, or the row would
             // ask for a real resize.
             r.mode = SizeMode::Pixel;
             r.width = 64;
             r.height = 48;
         },
         true},
        {"a WebP at 100%", "photo.webp", [](BatchRequest&) {}, true},
        {"filled to its own shape", "photo.jpg",
         [](BatchRequest& r) {
             r.mode = SizeMode::Pixel;
             r.width = 64;
             r.height = 48;
             r.fit = Fit::Fill;
         },
         true},
        {"only shrinking, a quality asked for", "photo.jpg",
         [](BatchRequest& r) {
             r.onlyShrink = true;
             // The quality alone forces a new encoding, as the next row shows; with onlyShrink set
             // and nothing to shrink, it must not.
             r.quality = 60;
         },
         true},
        {"a quality asked for", "photo.jpg", [](BatchRequest& r) { r.quality = 60; }, false},
        {"a size limit", "photo.jpg", [](BatchRequest& r) { r.maxBytes = 1000000; }, false},
        {"private details left out", "photo.jpg", [](BatchRequest& r) { r.stripPrivate = true; },
         false},
        {"a print resolution", "chart.png", [](BatchRequest& r) { r.dpi = 300; }, false},
        {"progressive scans", "photo.jpg", [](BatchRequest& r) { r.progressive = true; }, false},
        {"another format", "photo.jpg", [](BatchRequest& r) { r.saveAs = SaveAs::Png; }, false},
        {"another size", "photo.jpg", [](BatchRequest& r) { r.width = 99; }, false},
    };
    for (const SameBytesCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const wxString in = dir.MakeSubdir("in");
        const wxString out = dir.MakeSubdir("out");
        const wxString name(c.source);
        const wxString source = wxFileName(in, name).GetFullPath();
        // Any other ending is written as PNG, so a source of a new format needs its own branch
        // here.
        const wxBitmapType type = name.EndsWith(".jpg")    ? wxBITMAP_TYPE_JPEG
                                  : name.EndsWith(".webp") ? kBitmapTypeWebp
                                                           : wxBITMAP_TYPE_PNG;
        WriteTestImage(source, 64, 48, type);
        BatchRequest request{in, out, 100, 100, SizeMode::Percentage};
        c.ask(request);
        RunRecord run;
        ASSERT_EQ(RunBatch(request, run).written, 1u);
        EXPECT_TRUE(run.problems.empty());
        const wxString copy =
            wxFileName(out, request.saveAs == SaveAs::Png ? name.BeforeLast('.') + ".png" : name)
                .GetFullPath();
        EXPECT_EQ(Contents(copy) == Contents(source), c.sameBytes);
        // Guards the comparison above, which would also hold if neither file could be read.
        EXPECT_FALSE(Contents(copy).empty());
    }
}

// A picture of 16-bit samples takes its own path, which follows the same rule.
TEST(SameBytes, ADeepPictureAtItsOwnSizeIsTheSourceItself)
{
    SKIP_WITHOUT_EXTERNAL_TOOLS();
    TempDir dir;
    const wxString in = dir.MakeSubdir("in");
    const wxString out = dir.MakeSubdir("out");
    const wxString source = wxFileName(in, "deep.png").GetFullPath();
    RunConvert({"-size", "40x30", "gradient:red-blue", "-depth", "16", source});
    BatchRequest request{in, out, 100, 100, SizeMode::Percentage};
    RunRecord run;
    ASSERT_EQ(RunBatch(request, run).written, 1u);
    EXPECT_EQ(Contents(wxFileName(out, "deep.png").GetFullPath()), Contents(source));
    // The second run writes to the same name, so it must replace the first copy for the bytes to
    // differ.
    request.dpi = 300;
    ASSERT_EQ(RunBatch(request, run).written, 1u);
    EXPECT_NE(Contents(wxFileName(out, "deep.png").GetFullPath()), Contents(source));
    // Different bytes could also come from a copy cut down to 8 bits, so the depth is read back
    // too.
    EXPECT_EQ(ExifTag(wxFileName(out, "deep.png").GetFullPath(), "PNG:BitDepth"), "16");
}

}  // namespace
