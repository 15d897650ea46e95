/*
 * Decodes JPEG bytes through JpegHandler and, for the comparison tests, through wxJPEGHandler as
 * the reference, then compares pixels, selected image options and the position each leaves in its
 * stream. The bytes come from ImageMagick, an installed photo or a generated progressive file, and
 * they stay in memory so that both handlers start from identical input. Log capture surrounds each
 * load, which separates a failure's message from a warning stored on the image. The tests of
 * unreadable data and of the scan limit use JpegHandler alone and check its own messages.
 */
#include <cstring>

#include <gtest/gtest.h>

#include <wx/imagjpeg.h>
#include <wx/mstream.h>

#include "batch/base/captured_log.h"
#include "batch/formats/image_options.h"
#include "batch/formats/jpeg/jpeg_handler.h"
#include "batch/run/file_bytes.h"
#include "tests/support/external_tools.h"
#include "tests/support/progressive_jpeg.h"
#include "tests/support/test_images.h"

// The program's JPEG handler must give exactly the image the toolkit's gives,
// only keeping libjpeg's messages off standard error.

namespace {

// A real photograph, large enough for every reduced decode. Installed by
// `make test`.
const char* const kPhoto = "/usr/share/backgrounds/mate/nature/Dune.jpg";

// A read failure is recorded without ending the test, because an ASSERT cannot be used in a
// function that returns a value; the caller then goes on with whatever `bytes` holds.
Bytes ReadAll(const wxString& path)
{
    Bytes bytes;
    wxString reason;
    EXPECT_TRUE(ReadFileBytes(path, bytes, reason)) << reason;
    return bytes;
}

// What one load left behind, taken while its stream and log capture still existed, so that two
// loads can be compared afterwards.
struct Loaded {
    bool ok = false;
    wxImage image;
    wxFileOffset endOfImage = 0;  // where the stream was left
    wxString error;               // what was logged
};

Loaded LoadWith(wxImageHandler& handler, const Bytes& file, int maxWidth, int maxHeight)
{
    Loaded loaded;
    CapturedLog log;
    // A limit of 0 leaves the option unset, so {30, 0} restricts the width and says nothing of the
    // height.
    if (maxWidth)
        loaded.image.SetOption(wxIMAGE_OPTION_MAX_WIDTH, maxWidth);
    if (maxHeight)
        loaded.image.SetOption(wxIMAGE_OPTION_MAX_HEIGHT, maxHeight);
    wxMemoryInputStream stream(file.data(), file.size());
    // The `true` asks the handler to be verbose, which lets a failure reach the captured log; -1
    // asks for the default image.
    loaded.ok = handler.LoadFile(&loaded.image, stream, true, -1);
    loaded.endOfImage = stream.TellI();
    loaded.error = log.LastError();
    return loaded;
}

// The toolkit's result is checked first, so a file it cannot read shows up as a bad sample and not
// as a difference. The ASSERTs leave this function only; the calling test goes on.
void ExpectSameImage(const Loaded& ours, const Loaded& toolkits)
{
    ASSERT_TRUE(toolkits.ok);
    ASSERT_TRUE(ours.ok);
    ASSERT_EQ(ours.image.GetSize(), toolkits.image.GetSize());
    EXPECT_FALSE(ours.image.HasAlpha());
    EXPECT_FALSE(ours.image.HasMask());
    // Three bytes a pixel: 203 x 131 unreduced makes 79779 bytes. The sizes were asserted equal
    // above, so the comparison stays inside both buffers.
    EXPECT_EQ(std::memcmp(ours.image.GetData(), toolkits.image.GetData(),
                          3 * size_t(ours.image.GetWidth()) * ours.image.GetHeight()),
              0);
    for (const wxString& option :
         {wxIMAGE_OPTION_RESOLUTIONX, wxIMAGE_OPTION_RESOLUTIONY, wxIMAGE_OPTION_RESOLUTIONUNIT,
          wxIMAGE_OPTION_ORIGINAL_WIDTH, wxIMAGE_OPTION_ORIGINAL_HEIGHT}) {
        // Presence is compared apart from the value, since wxImage gives an empty string for an
        // option that is not set.
        EXPECT_EQ(ours.image.HasOption(option), toolkits.image.HasOption(option)) << option;
        EXPECT_EQ(ours.image.GetOption(option), toolkits.image.GetOption(option)) << option;
    }
    EXPECT_EQ(ours.endOfImage, toolkits.endOfImage);
}

class JpegHandlerTest : public testing::Test {
protected:
    // A JPEG written by ImageMagick from a generated picture, with these options.
    Bytes Made(const std::vector<wxString>& options)
    {
        // The fixed seed draws one picture for the different encodings. Neither side is a multiple
        // of 8 (203 = 25 x 8 + 3, 131 = 16 x 8 + 3), so the blocks at the right and bottom edges
        // are partly filled.
        std::vector<wxString> arguments{"-seed", "7", "-size", "203x131", "plasma:"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        // Each call overwrites the same file; callers keep the returned bytes, not the path.
        arguments.push_back(dir.File("made.jpg"));
        RunConvert(arguments);
        return ReadAll(dir.File("made.jpg"));
    }

    TempDir dir;
    JpegHandler ours;
    wxJPEGHandler toolkits;
};

}  // namespace

TEST_F(JpegHandlerTest, DecodesEveryKindOfJpegToTheToolkitsPixels)
{
    SKIP_WITHOUT_EXTERNAL_TOOLS();
    const struct {
        const char* what;
        std::vector<wxString> options;
        int maxWidth, maxHeight;
    } cases[] = {
        {"baseline", {"-quality", "85"}, 0, 0},
        {"baseline at a resolution", {"-density", "300", "-units", "PixelsPerInch"}, 0, 0},
        {"no subsampling", {"-sampling-factor", "1x1"}, 0, 0},
        {"progressive", {"-interlace", "JPEG"}, 0, 0},
        {"greyscale", {"-colorspace", "Gray"}, 0, 0},
        {"CMYK", {"-colorspace", "CMYK"}, 0, 0},
        {"CMYK, reduced", {"-colorspace", "CMYK"}, 60, 40},
        {"progressive, reduced by half", {"-interlace", "JPEG"}, 102, 66},
        {"reduced by the width alone", {}, 30, 0},
        {"reduced by the height alone", {}, 0, 17},
        {"not reduced: it fits", {}, 500, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes file = Made(c.options);
        const Loaded mine = LoadWith(ours, file, c.maxWidth, c.maxHeight);
        ExpectSameImage(mine, LoadWith(toolkits, file, c.maxWidth, c.maxHeight));
        // An intact file must leave the warnings option absent, or callers could not tell it from
        // a damaged one.
        EXPECT_FALSE(mine.image.HasOption(kImageOptionDecodeWarnings));
    }
}

TEST_F(JpegHandlerTest, DecodesAPhotoAtEveryReducedSizeToTheToolkitsPixels)
{
    if (!wxFileExists(kPhoto))
        GTEST_SKIP() << kPhoto << " is missing (Debian package mate-backgrounds)";
    const Bytes photo = ReadAll(kPhoto);
    // wxSize(0, 0) sets no limits and gives the full decode; the others go down to 1x1, far beyond
    // what a photo of this kind needs.
    for (const wxSize max : {wxSize(0, 0), wxSize(2000, 2000), wxSize(1000, 700), wxSize(400, 300),
                             wxSize(100, 100), wxSize(1, 1)}) {
        SCOPED_TRACE(testing::Message() << max.x << "x" << max.y);
        ExpectSameImage(LoadWith(ours, photo, max.x, max.y),
                        LoadWith(toolkits, photo, max.x, max.y));
    }
}

TEST_F(JpegHandlerTest, DamagedDataIsReadAsTheToolkitReadsItAndNamed)
{
    SKIP_WITHOUT_EXTERNAL_TOOLS();
    for (const bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "baseline");
        Bytes file = Made(progressive ? std::vector<wxString>{"-interlace", "JPEG"}
                                      : std::vector<wxString>{});
        // Keeps the first two thirds, so 9000 bytes would become 6000: the headers survive and the
        // picture data ends early.
        file.resize(file.size() * 2 / 3);
        const Loaded mine = LoadWith(ours, file, 0, 0);
        ExpectSameImage(mine, LoadWith(toolkits, file, 0, 0));
        // Damage that still yields a picture is no error: the log stays empty and libjpeg's
        // message travels with the image as an option.
        EXPECT_EQ(mine.error, "");
        EXPECT_EQ(mine.image.GetOption(kImageOptionDecodeWarnings),
                  "Corrupt JPEG data: premature end of data segment");
    }
}

TEST_F(JpegHandlerTest, UnreadableDataFailsWithLibjpegsReason)
{
    SKIP_WITHOUT_EXTERNAL_TOOLS();
    const Bytes whole = Made({});
    const std::string bytes(whole.begin(), whole.end());
    // FF DA starts a scan. Cutting just before it and adding FF D9, the end marker, leaves a file
    // with headers and a proper end but no picture data.
    const size_t scan = bytes.find("\xff\xda");
    ASSERT_NE(scan, std::string::npos);
    const std::string noScan = bytes.substr(0, scan) + "\xff\xd9";
    const Loaded mine = LoadWith(ours, Bytes(noScan.begin(), noScan.end()), 0, 0);
    EXPECT_FALSE(mine.ok);
    EXPECT_FALSE(mine.image.IsOk());
    EXPECT_EQ(mine.error, "Invalid JPEG file structure: missing SOS marker");
}

// Each scan of a progressive JPEG passes over the whole picture again: one
// of more scans than kMostJpegScans is refused, saying so, and one of as
// many is read.
TEST_F(JpegHandlerTest, AProgressiveJpegOfTooManyScansIsRefused)
{
    // The first two counts stand on either side of the limit, so a comparison off by one would
    // fail here; 600 goes well past it.
    for (const int scans : {kMostJpegScans, kMostJpegScans + 1, 600}) {
        SCOPED_TRACE(scans);
        const wxString path = dir.File(wxString::Format("scans-%d.jpg", scans));
        ASSERT_TRUE(WriteProgressiveJpeg(path, 64, 48, scans));
        const Loaded loaded = LoadWith(ours, ReadAll(path), 0, 0);
        EXPECT_EQ(loaded.ok, scans <= kMostJpegScans);
        if (scans > kMostJpegScans) {
            EXPECT_TRUE(loaded.error.Contains(wxString::Format("more than %d scans", kMostJpegScans)))
                << loaded.error;
        }
    }
}
