/*
 * Checks what MakeCopyPreview reports for small source folders made on the spot. Each row of the
 * table fills a fresh TempDir, becomes a BatchRequest and states the outcome, the file shown and
 * both sizes; only rows expected to be Made go on to the byte count and thumbnails. A second test
 * covers a run told to stop beforehand.
 */
#include <functional>

#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

#include "batch/run/copy_preview.h"
#include "tests/support/test_images.h"

namespace {

// A 640x480 JPEG stored as a phone stores a photo held upright: on its
// side, EXIF orientation 6 turning it.
void WriteSidewaysPhoto(const wxString& path)
{
    WriteTestImage(path, 640, 480, wxBITMAP_TYPE_JPEG);
    auto image = Exiv2::ImageFactory::open(path.ToStdString());
    image->readMetadata();
    // The cast makes Exiv2 store an unsigned short, the type EXIF gives this tag; a plain int
    // would be stored as a long.
    image->exifData()["Exif.Image.Orientation"] = uint16_t(6);
    image->writeMetadata();
}

struct PreviewCase {
    const char* name;
    std::function<void(const TempDir& source)> make;
    long width;
    long height;
    SaveAs saveAs;
    PreviewOutcome outcome;
    const char* shownFile;  // the picture previewed, or nullptr
    // Sizes are of the upright picture: the photo stored as 640x480 is expected as 480x640, and
    // its copy as 48x64.
    PixelSize sourceSize;
    PixelSize copySize;
};

TEST(CopyPreview, ShowsTheFirstPictureAndItsCopyOrSaysWhyNot)
{
    const PreviewCase cases[] = {
        {"the first picture by name, a text file before it passed over",
         [](const TempDir& s) {
             WriteBytes(s.File("a-notes.txt"), "no picture");
             WriteTestImage(s.File("b.png"), 300, 200, wxBITMAP_TYPE_PNG);
             // A different size from b.png, so choosing the wrong picture would show in sourceSize
             // as well as in the path.
             WriteTestImage(s.File("c.png"), 30, 20, wxBITMAP_TYPE_PNG);
         },
         150, 100, SaveAs::WebP, PreviewOutcome::Made, "b.png", {300, 200}, {150, 100}},
        {"a photo on its side, upright",
         [](const TempDir& s) { WriteSidewaysPhoto(s.File("phone.jpg")); }, 48, 64, SaveAs::Same,
         PreviewOutcome::Made, "phone.jpg", {480, 640}, {48, 64}},
        {"a damaged first picture",
         [](const TempDir& s) { WriteBytes(s.File("broken.jpg"), "\xff\xd8\xff not a JPEG"); },
         50, 50, SaveAs::Png, PreviewOutcome::Refused, "broken.jpg", {}, {}},
        {"no picture",
         [](const TempDir& s) { WriteBytes(s.File("notes.txt"), "no picture"); }, 50, 50,
         SaveAs::Same, PreviewOutcome::NoPicture, nullptr, {}, {}},
        {"a size that cannot run",
         [](const TempDir& s) { WriteTestImage(s.File("b.png"), 30, 20, wxBITMAP_TYPE_PNG); }, 0,
         50, SaveAs::Same, PreviewOutcome::NotRunnable, nullptr, {}, {}},
    };
    for (const PreviewCase& row : cases) {
        SCOPED_TRACE(row.name);
        TempDir source;
        row.make(source);
        BatchRequest request;
        request.source = source.Path();
        // The test doesn't create this folder, so the Made rows also show that a preview can do
        // without it.
        request.destination = source.File("not yet made");
        request.width = row.width;
        request.height = row.height;
        request.saveAs = row.saveAs;
        const CopyPreview preview = MakeCopyPreview(request, wxSize(64, 48));
        ASSERT_EQ(preview.outcome, row.outcome) << preview.reason;
        // A refused picture is still named, but a width of 0 gives no path even though b.png is
        // there.
        EXPECT_EQ(preview.sourcePath, row.shownFile ? source.File(row.shownFile) : wxString());
        EXPECT_EQ(preview.reason.empty(), row.outcome == PreviewOutcome::Made ||
                                              row.outcome == PreviewOutcome::NoPicture);
        EXPECT_EQ(preview.sourceSize, row.sourceSize);
        EXPECT_EQ(preview.copySize, row.copySize);
        if (row.outcome != PreviewOutcome::Made)
            continue;
        EXPECT_GT(preview.copyBytes, 0u);
        // Both thumbnails within the box, with the pictures' upright shape.
        for (const wxImage* thumbnail : {&preview.sourceThumbnail, &preview.copyThumbnail}) {
            ASSERT_TRUE(thumbnail->IsOk());
            EXPECT_LE(thumbnail->GetWidth(), 64);
            EXPECT_LE(thumbnail->GetHeight(), 48);
            // Comparing which side is longer catches a thumbnail left on its side: 480x640 must
            // come out taller than wide, 300x200 wider than tall.
            EXPECT_EQ(thumbnail->GetWidth() > thumbnail->GetHeight(),
                      row.sourceSize.width > row.sourceSize.height);
        }
    }
}

// A stop asked for before the preview is made leaves it unmade.
TEST(CopyPreview, AStopLeavesItAbandoned)
{
    TempDir source;
    WriteTestImage(source.File("b.png"), 300, 200, wxBITMAP_TYPE_PNG);
    BatchRequest request;
    request.source = source.Path();
    request.width = 50;
    request.height = 50;
    StopSignal stop;
    // Raised before the call, so the result doesn't depend on timing.
    stop.Request();
    EXPECT_EQ(MakeCopyPreview(request, wxSize(64, 48), &stop).outcome, PreviewOutcome::Abandoned);
}

}  // namespace
