/*
 * Checks the handlers for WebP, AVIF, HEIC and JPEG XL by saving pictures to memory and loading
 * them back. One table of formats, each row lossy or lossless, drives the tests of pixels,
 * recognition and metadata, with PSNR as the measure of how far pixels have moved. WebP animation
 * has a test of its own. The HEIC tests give the handler a function that offers no encoder, and
 * one of them swaps the handler registered with the toolkit, so it has to put a working one back.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include <wx/mstream.h>

#include "batch/formats/avif/avif_handler.h"
#include "batch/formats/bitmap_types.h"
#include "batch/formats/heif/heif_handler.h"
#include "batch/formats/image_options.h"
#include "batch/formats/jxl/jxl_handler.h"
#include "batch/formats/save_as.h"
#include "batch/formats/webp/webp_handler.h"
#include "tests/support/test_images.h"
#include "tests/support/wx_test_environment.h"

namespace {

// Every name but the three tested gives the JPEG XL handler, so a misspelt name would end up there
// too.
std::unique_ptr<wxImageHandler> MakeHandler(const std::string& format)
{
    if (format == "webp")
        return std::make_unique<WebpHandler>();
    if (format == "avif")
        return std::make_unique<AvifHandler>();
    if (format == "heic")
        return std::make_unique<HeifHandler>();
    return std::make_unique<JxlHandler>();
}

// Takes the image by value, as SaveFile wants a pointer to a non-const image and some callers pass
// a temporary. A failed save is recorded, but the caller still gets the bytes written so far.
Bytes Save(wxImageHandler& handler, wxImage image)
{
    wxMemoryOutputStream stream;
    EXPECT_TRUE(handler.SaveFile(&image, stream)) << handler.GetName();
    Bytes bytes(stream.GetLength());
    stream.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

// With the default index of -1 the handler chooses the picture; an index of 0 or more names a
// frame. A failed load is recorded without stopping the caller, who has to check the image before
// reading pixels.
wxImage Load(wxImageHandler& handler, const Bytes& bytes, int index = -1)
{
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    wxImage image;
    EXPECT_TRUE(handler.LoadFile(&image, stream, true, index)) << handler.GetName();
    return image;
}

// Peak signal-to-noise ratio of one channel set over the whole image, in dB
// (infinite for identical pixels).
double Psnr(const unsigned char* a, const unsigned char* b, size_t count)
{
    // If every value is off by 10, the mean square is 100 and the result 10 * log10(65025 / 100),
    // about 28.1 dB, just above the 28 that the lossy formats must reach. Identical data is caught
    // before the division, where sum would be 0.
    double sum = 0;
    for (size_t i = 0; i < count; ++i) {
        const double d = double(a[i]) - double(b[i]);
        sum += d * d;
    }
    return sum == 0 ? INFINITY : 10 * std::log10(255.0 * 255.0 * count / sum);
}

// Three bytes a pixel. The count comes from a, so both images must have the same size.
double ColourPsnr(const wxImage& a, const wxImage& b)
{
    return Psnr(a.GetData(), b.GetData(), 3 * size_t(a.GetWidth()) * a.GetHeight());
}

// Both images need an alpha channel, since GetAlpha gives null without one.
double AlphaPsnr(const wxImage& a, const wxImage& b)
{
    return Psnr(a.GetAlpha(), b.GetAlpha(), size_t(a.GetWidth()) * a.GetHeight());
}

// One row of the table. minPsnr is not read for a lossless row, whose pixels must be equal.
struct RoundTrip {
    const char* format;
    bool lossless;
    double minPsnr;  // for the lossy ones
};

// Lossy ones at the default quality; 61 x 47 so that no side is even.
const RoundTrip kRoundTrips[] = {
    {"webp", false, 28}, {"webp", true, 0},  {"avif", false, 28}, {"avif", true, 0},
    {"heic", false, 28}, {"jxl", false, 28}, {"jxl", true, 0},
};

class FormatRoundTrip : public testing::TestWithParam<RoundTrip> {};

}  // namespace

TEST_P(FormatRoundTrip, SizePixelsAndAlphaComeBack)
{
    const RoundTrip& trip = GetParam();
    const std::unique_ptr<wxImageHandler> handler = MakeHandler(trip.format);
    for (const bool withAlpha : {false, true}) {
        SCOPED_TRACE(withAlpha ? "with alpha" : "opaque");
        // Softened, as photos are: the sharp stripes of the test image are
        // the worst case for a lossy coder's colour subsampling.
        wxImage source = MakeTestImage(61, 47, withAlpha).Blur(2);
        // Set for lossy rows as well, so that no row depends on a handler's default. The loader
        // has to report the same value from the file alone.
        source.SetOption(kImageOptionLossless, trip.lossless ? 1 : 0);
        const Bytes file = Save(*handler, source);

        // The check gets its own stream, so that it and the load below both start at the first
        // byte.
        wxMemoryInputStream probe(file.data(), file.size());
        EXPECT_TRUE(handler->CanRead(probe)) << "not recognised by its content";
        const wxImage back = Load(*handler, file);
        ASSERT_TRUE(back.IsOk());
        EXPECT_EQ(back.GetSize(), source.GetSize());
        EXPECT_EQ(back.HasAlpha(), withAlpha);
        EXPECT_EQ(back.GetOptionInt(kImageOptionLossless), trip.lossless ? 1 : 0);
        if (trip.lossless) {
            // Psnr gives infinity when the squared differences add up to 0, so this demands equal
            // bytes.
            EXPECT_EQ(ColourPsnr(source, back), INFINITY) << "not exact";
            if (withAlpha) {
                EXPECT_EQ(AlphaPsnr(source, back), INFINITY) << "alpha not exact";
            }
        } else {
            EXPECT_GE(ColourPsnr(source, back), trip.minPsnr);
            if (withAlpha) {
                EXPECT_GE(AlphaPsnr(source, back), trip.minPsnr);
            }
        }
    }
}

// Each format recognises its own files only, whatever they are called.
TEST_P(FormatRoundTrip, OnlyItsOwnHandlerRecognisesTheFile)
{
    const RoundTrip& trip = GetParam();
    const Bytes file = Save(*MakeHandler(trip.format), MakeTestImage(16, 16));
    // AVIF and HEIC share one container format, so a handler that recognises just the container
    // would accept the other's files and fail here.
    for (const char* other : {"webp", "avif", "heic", "jxl"}) {
        wxMemoryInputStream stream(file.data(), file.size());
        EXPECT_EQ(MakeHandler(other)->CanRead(stream), std::string(other) == trip.format)
            << other;
    }
}

TEST_P(FormatRoundTrip, MetadataComesBack)
{
    const RoundTrip& trip = GetParam();
    const std::unique_ptr<wxImageHandler> handler = MakeHandler(trip.format);
    // A little-endian TIFF header with an empty directory, an XMP packet and
    // the bytes of a profile (not parsed by the writers).
    const Bytes exif = {'I', 'I', 42, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const std::string xmpText = "<x:xmpmeta xmlns:x='adobe:ns:meta/'></x:xmpmeta>";
    const Bytes xmp(xmpText.begin(), xmpText.end());
    wxImage source = MakeTestImage(20, 10);
    source.SetOption(kImageOptionLossless, trip.lossless ? 1 : 0);
    SetBytesOption(source, kImageOptionExif, exif);
    SetBytesOption(source, kImageOptionXmp, xmp);
    const wxImage back = Load(*handler, Save(*handler, source));
    // The comparison covers zero bytes too: a copy that ended at the first one, the fourth byte of
    // exif, would fail.
    EXPECT_EQ(GetBytesOption(back, kImageOptionExif), exif);
    EXPECT_EQ(GetBytesOption(back, kImageOptionXmp), xmp);
}

INSTANTIATE_TEST_SUITE_P(NewerFormats, FormatRoundTrip, testing::ValuesIn(kRoundTrips),
                         [](const testing::TestParamInfo<RoundTrip>& info) {
                             // Test names must be unique, and format and mode together are:
                             // webpLossy, webpLossless.
                             return std::string(info.param.format) +
                                    (info.param.lossless ? "Lossless" : "Lossy");
                         });

TEST(WebpAnimation, EveryFrameWithItsDelayAndTheLoopCountComesBack)
{
    WebpHandler handler;
    const long* delays = kTimedFrameDelaysMs;
    const std::vector<wxImage> frames = MakeTimedFrames(30, 20, 8);
    wxMemoryOutputStream out;
    ASSERT_TRUE(handler.SaveAnimation(frames, out));
    Bytes file(out.GetLength());
    out.CopyTo(file.data(), file.size());

    wxMemoryInputStream counted(file.data(), file.size());
    EXPECT_EQ(handler.GetImageCount(counted), 3);
    wxMemoryInputStream stream(file.data(), file.size());
    std::vector<wxImage> back;
    ASSERT_TRUE(handler.LoadFrames(stream, back));
    ASSERT_EQ(back.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back[i].GetSize(), wxSize(30, 20));
        EXPECT_EQ(back[i].GetOptionInt(kImageOptionFrameDelayMs), delays[i]);
        EXPECT_EQ(back[i].GetOptionInt(kImageOptionLoopCount), 3);
        EXPECT_TRUE(back[i].HasAlpha());
        // The white band grows by 8 pixels a frame.
        EXPECT_TRUE(PixelNear(back[i], 8 * (i + 1) - 2, 10, {255, 255, 255}, 12));
        // The two checks lie two pixels either side of the band's edge: at x = 6 and 10 for the
        // first frame, whose band ends at 8, and at 22 and 26 for the third. This tells the frames
        // apart and so proves their order. The tolerance of 12 leaves room for lossy coding.
        EXPECT_FALSE(PixelNear(back[i], 8 * (i + 1) + 2, 10, {255, 255, 255}, 12));
    }
    // A single frame loads by its index too.
    const wxImage third = Load(handler, file, 2);
    // The delay identifies the frame, as index 2 is the third one.
    EXPECT_EQ(third.GetOptionInt(kImageOptionFrameDelayMs), 350);
}

// Where libheif offers no HEVC encoder, saving says so and writes nothing.
// Where libheif has no HEVC encoder, "Save as" and --format do not offer HEIC.
TEST(HeicWithoutEncoder, IsNotOfferedAsAFormatForEveryCopy)
{
    // Takes the place of the libheif call that hands out an encoder. It reports an unsupported
    // codec and leaves the encoder pointer untouched.
    const auto none = [](heif_context*, heif_compression_format, heif_encoder**) {
        return heif_error{heif_error_Unsupported_feature, heif_suberror_Unsupported_codec,
                          "no encoder"};
    };
    EXPECT_FALSE(HeifHandler(none).CanWrite());
    EXPECT_TRUE(HeifHandler().CanWrite()) << "Debian's libheif encodes HEVC with x265";

    wxImageHandler* registered = wxImage::FindHandler(kBitmapTypeHeif);
    ASSERT_NE(registered, nullptr);
    // A copy, because RemoveHandler deletes the handler and registered must not be used after
    // that.
    const wxString name = registered->GetName();
    ASSERT_TRUE(wxImage::RemoveHandler(name));
    // The toolkit takes ownership. The type now has a handler that can read but not write, so
    // finding one by type is not enough to offer the format.
    wxImage::AddHandler(new HeifHandler(none));
    // These checks are EXPECTs, so that a failure still reaches the lines that put the working
    // handler back for later tests.
    EXPECT_EQ(FindSaveAsHandler(SaveAs::Heic), nullptr);
    const std::vector<SaveAs> offered = WritableSaveAsChoices();
    EXPECT_EQ(std::find(offered.begin(), offered.end(), SaveAs::Heic), offered.end());
    ASSERT_TRUE(wxImage::RemoveHandler(name));
    wxImage::AddHandler(new HeifHandler);
    EXPECT_NE(FindSaveAsHandler(SaveAs::Heic), nullptr);
}

TEST(HeicWithoutEncoder, SavingFailsWithAReasonAndWritesNothing)
{
    HeifHandler handler([](heif_context*, heif_compression_format, heif_encoder**) {
        return heif_error{heif_error_Unsupported_feature, heif_suberror_Unsupported_codec,
                          "no encoder"};
    });
    LogCapture log;
    wxImage image = MakeTestImage(16, 16);
    wxMemoryOutputStream stream;
    EXPECT_FALSE(handler.SaveFile(&image, stream));
    // Nothing may have gone out before the missing encoder was noticed.
    EXPECT_EQ(stream.GetLength(), 0);
    EXPECT_TRUE(log.HasErrorContaining("no HEIC encoder is available on this system"));
}
