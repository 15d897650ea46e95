/*
 * Compares the streamed path, which shrinks a picture in bands, with `RescaleBytes`, which works
 * on the whole image. Small makers produce sources in several formats, and `RescaleInBands` plans
 * and runs the streamed path on them in memory. The results are decoded and checked for size,
 * samples, warnings, metadata and resolution, with the whole-image result as the reference. The
 * last two tests look at planning alone: which requests are streamed, which are left to the
 * whole-image path and which are refused.
 */
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include <wx/imagtiff.h>
#include <wx/mstream.h>

#include "batch/base/byte_file.h"
#include "batch/metadata/photo_metadata.h"
#include "batch/pipeline/image_encoding.h"
#include "batch/pipeline/rescale_bytes.h"
#include "batch/pipeline/streamed_rescale.h"
#include "batch/run/file_bytes.h"
#include "tests/support/band_images.h"
#include "tests/support/external_tools.h"
#include "tests/support/test_images.h"

namespace {

// Odd sides, so that no box lines up.
constexpr long kWidth = 997;
// Both sides are primes. Half of them is 498.5 x 306.5, so the two paths must also round the
// target size alike.
constexpr long kHeight = 613;

// A failed read is recorded and the function still returns, since `ASSERT` cannot be used in a
// function that returns a value; the same holds for `Encoded` below.
Bytes ReadAll(const wxString& path)
{
    Bytes bytes;
    wxString reason;
    EXPECT_TRUE(ReadFileBytes(path, bytes, reason)) << reason;
    return bytes;
}

Bytes Encoded(const wxImage& image, wxBitmapType type)
{
    Bytes bytes;
    wxString reason;
    EXPECT_TRUE(EncodeImages({image}, type, bytes, reason)) << reason;
    return bytes;
}

// The format is detected from the data, so one helper serves each output type. After a failed load
// the image is invalid, and the callers have to check `IsOk`.
wxImage Decoded(const Bytes& bytes)
{
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    wxImage image;
    image.LoadFile(stream, wxBITMAP_TYPE_ANY);
    return image;
}

// The largest difference of any sample, alpha included; 256 when the sizes
// or the presence of alpha differ.
int LargestDifference(const wxImage& a, const wxImage& b)
{
    if (a.GetSize() != b.GetSize() || !a.IsOk())
        return 256;
    const size_t pixels = static_cast<size_t>(a.GetWidth()) * a.GetHeight();
    int largest = 0;
    for (size_t i = 0; i < 3 * pixels; ++i)
        largest = std::max(largest, std::abs(a.GetData()[i] - b.GetData()[i]));
    // An image without alpha counts as opaque here. A copy that lost an alpha of 255 throughout
    // compares equal, while one that lost a pixel of alpha 55 differs by 200.
    if (a.HasAlpha() || b.HasAlpha()) {
        for (size_t i = 0; i < pixels; ++i) {
            const int alphaA = a.HasAlpha() ? a.GetAlpha()[i] : 255;
            const int alphaB = b.HasAlpha() ? b.GetAlpha()[i] : 255;
            largest = std::max(largest, std::abs(alphaA - alphaB));
        }
    }
    return largest;
}

// A source made in a fresh folder.
using SourceMaker = std::function<Bytes(const TempDir& dir)>;

// The band writers need a path, so the picture goes through a file in `dir`. The bytes returned no
// longer depend on that folder. Makers that encode in memory take the folder too, only to fit
// `SourceMaker`.
Bytes BandJpeg(const TempDir& dir)
{
    EXPECT_TRUE(WriteBandJpeg(dir.File("a.jpg"), kWidth, kHeight));
    return ReadAll(dir.File("a.jpg"));
}

Bytes BandPng(const TempDir& dir)
{
    EXPECT_TRUE(WriteBandPng(dir.File("a.png"), kWidth, kHeight));
    return ReadAll(dir.File("a.png"));
}

Bytes BandPngWithAlpha(const TempDir& dir)
{
    EXPECT_TRUE(WriteBandPng(dir.File("a.png"), kWidth, kHeight, true));
    return ReadAll(dir.File("a.png"));
}

Bytes TiledTiff(const TempDir& dir)
{
    EXPECT_TRUE(WriteBandTiledTiff(dir.File("a.tif"), kWidth, kHeight));
    return ReadAll(dir.File("a.tif"));
}

Bytes StripTiffWithAlpha(const TempDir&)
{
    return Encoded(MakeTestImage(kWidth, kHeight, true), wxBITMAP_TYPE_TIFF);
}

Bytes StripTiff(const TempDir&)
{
    return Encoded(MakeTestImage(kWidth, kHeight), wxBITMAP_TYPE_TIFF);
}

Bytes Ppm(const TempDir&)
{
    return Encoded(MakeTestImage(kWidth, kHeight), wxBITMAP_TYPE_PNM);
}

// A 16-bit grey map with a largest value that is no power of two.
Bytes DeepPgm(const TempDir&)
{
    const std::string header = "P5\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) +
                               "\n60000\n";
    Bytes bytes(header.begin(), header.end());
    for (long y = 0; y < kHeight; ++y)
        for (long x = 0; x < kWidth; ++x) {
            // The modulus keeps samples within 0 to 60000, the largest value the header states.
            // The last pixel, x = 996 and y = 612, gives 173928, which leaves 53926 and is stored
            // as 210, 166, high byte first. A reader that just dropped the low byte would turn
            // 60000 into 234 instead of 255.
            const long value = (x * 131 + y * 71) % 60001;
            bytes.push_back(static_cast<unsigned char>(value >> 8));
            bytes.push_back(static_cast<unsigned char>(value & 0xFF));
        }
    return bytes;
}

// One source, one output format and one scale, given alike to both paths; `name` marks the
// failures of its row.
struct SameAsWholeCase {
    const char* name;
    SourceMaker make;
    wxBitmapType output;
    long percent;
};

// A new row must be something the planner streams: a scale that shrinks and an output that can be
// written in bands. Otherwise `RescaleInBands` reports a failure before there are pixels to
// compare.
const SameAsWholeCase kSameAsWholeCases[] = {
    {"jpeg to jpeg at 50%", BandJpeg, wxBITMAP_TYPE_JPEG, 50},
    // 10% is decoded at half size by libjpeg on both paths.
    {"jpeg to jpeg at 10%", BandJpeg, wxBITMAP_TYPE_JPEG, 10},
    {"jpeg to png at 37%", BandJpeg, wxBITMAP_TYPE_PNG, 37},
    {"png to png at 50%", BandPng, wxBITMAP_TYPE_PNG, 50},
    {"png to tiff at 10%", BandPng, wxBITMAP_TYPE_TIFF, 10},
    {"png with alpha to png at 23%", BandPngWithAlpha, wxBITMAP_TYPE_PNG, 23},
    {"png with alpha to jpeg, on white", BandPngWithAlpha, wxBITMAP_TYPE_JPEG, 50},
    {"tiled tiff to tiff at 50%", TiledTiff, wxBITMAP_TYPE_TIFF, 50},
    {"tiled tiff to png at 10%", TiledTiff, wxBITMAP_TYPE_PNG, 10},
    {"tiff with alpha to tiff at 31%", StripTiffWithAlpha, wxBITMAP_TYPE_TIFF, 31},
    {"tiff in strips to jpeg at 10%", StripTiff, wxBITMAP_TYPE_JPEG, 10},
    {"ppm to ppm at 50%", Ppm, wxBITMAP_TYPE_PNM, 50},
    // Into PNG the whole-image path keeps its 16 bits, which bands do not.
    {"16-bit pgm to jpeg at 10%", DeepPgm, wxBITMAP_TYPE_JPEG, 10},
};

// What the streamed path makes of `source`, with its warnings.
FileOutcome RescaleInBands(const Bytes& source, wxBitmapType output,
                           const RescaleSettings& settings, Bytes& encoded,
                           std::vector<wxString>& warnings, wxString& reason)
{
    // The source is read from memory and stays in scope until the rescale is done, since
    // `RescaleStreamed` is given only the plan.
    MemoryByteFile in(source);
    StreamPlan plan;
    // With 0 as the smallest area, the size of the picture is no reason to leave it to the
    // whole-image path.
    const StreamChoice choice = PlanStreamedRescale(in, output, settings, 0, plan, reason);
    // Falling back would compare the whole-image path with itself, so a plan that does not stream
    // is a failure. `Skipped` then fails the caller's check for `Written`.
    if (choice != StreamChoice::Streamed) {
        ADD_FAILURE() << "not streamed: " << reason;
        return FileOutcome::Skipped;
    }
    MemoryByteFile out;
    const FileOutcome outcome = RescaleStreamed(plan, settings, out, warnings, reason);
    // Taken whatever the outcome, so `encoded` means something only once the caller has seen
    // `Written`.
    encoded = out.TakeContents();
    return outcome;
}

RescaleSettings Percent(long percent)
{
    return RescaleSettings{{percent, percent, SizeMode::Percentage}};
}

}  // namespace

// The same picture through both paths: the same size, and samples within 1.
TEST(StreamedRescale, GivesTheWholeImagePathsPixels)
{
    for (const SameAsWholeCase& c : kSameAsWholeCases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each row, as several makers write under the same file name.
        TempDir dir;
        const Bytes source = c.make(dir);
        const RescaleSettings settings = Percent(c.percent);
        RescaledBytes whole;
        // A failure here ends the whole test, not just the row, so the rows after it are not
        // tried.
        ASSERT_EQ(RescaleBytes(source, c.output, settings, whole), FileOutcome::Written)
            << whole.reason;
        Bytes streamed;
        std::vector<wxString> warnings;
        wxString reason;
        ASSERT_EQ(RescaleInBands(source, c.output, settings, streamed, warnings, reason),
                  FileOutcome::Written)
            << reason;
        const wxImage expected = Decoded(whole.encoded);
        const wxImage actual = Decoded(streamed);
        ASSERT_TRUE(actual.IsOk());
        // A wrong size would also show as a difference of 256 below; checking it on its own prints
        // the two sizes.
        EXPECT_EQ(actual.GetSize(), expected.GetSize());
        // One level is left for rounding, as the paths work in different steps; for JPEG output
        // this also holds after encoding and decoding.
        EXPECT_LE(LargestDifference(actual, expected), 1);
        // Compares the texts and their order, so a warning added to one path has to be given by
        // the other too.
        EXPECT_EQ(warnings, whole.warnings);
        // A TIFF copy keeps its source's compression, or takes LZW.
        EXPECT_EQ(actual.GetOption(wxIMAGE_OPTION_TIFF_COMPRESSION),
                  expected.GetOption(wxIMAGE_OPTION_TIFF_COMPRESSION));
    }
}

// EXIF (its sizes updated), the colour profile and the resolution are kept
// as the whole-image path keeps them.
TEST(StreamedRescale, KeepsMetadataAndResolution)
{
    TempDir dir;
    wxImage picture = MakeTestImage(kWidth, kHeight);
    picture.SetOption(wxIMAGE_OPTION_RESOLUTIONUNIT, wxIMAGE_RESOLUTION_INCHES);
    // The two resolutions differ, so a path that swapped them or copied one to both would be
    // caught.
    picture.SetOption(wxIMAGE_OPTION_RESOLUTIONX, 300);
    picture.SetOption(wxIMAGE_OPTION_RESOLUTIONY, 150);
    PhotoMetadata metadata;
    metadata.exif["Exif.Image.Model"] = "Band camera";
    // These are the source's own sides. At 40% the copy is smaller, so tags left unchanged would
    // differ from those of a path that updates them.
    metadata.exif["Exif.Photo.PixelXDimension"] = static_cast<uint32_t>(kWidth);
    metadata.exif["Exif.Photo.PixelYDimension"] = static_cast<uint32_t>(kHeight);
    metadata.exif["Exif.Image.Orientation"] = static_cast<uint16_t>(1);
    metadata.comment = "a comment";
    // The smallest profile that has the right form: a 128-byte header and a tag count of zero, 132
    // bytes in all. The first four bytes hold that size, high byte first, so 132 goes into byte 3,
    // and the signature `acsp` belongs at offset 36.
    metadata.iccProfile = Bytes(132, 0);
    metadata.iccProfile[3] = 132;
    std::copy_n("acsp", 4, metadata.iccProfile.begin() + 36);

    for (const wxBitmapType type : {wxBITMAP_TYPE_JPEG, wxBITMAP_TYPE_PNG}) {
        SCOPED_TRACE(type);
        picture.SetOption(wxIMAGE_OPTION_QUALITY, 80);
        Bytes source = Encoded(picture, type);
        wxString reason;
        // Adds the metadata to the encoded bytes in `source` itself, so this has to come before
        // either path reads them.
        ASSERT_TRUE(WritePhotoMetadata(source, kAllMetadata, metadata,
                                       wxSize(kWidth, kHeight), reason))
            << reason;
        // Each source is written back in its own format and also as TIFF, so the profile and
        // resolution have to survive a change of format.
        for (const wxBitmapType output : {type, wxBITMAP_TYPE_TIFF}) {
            const RescaleSettings settings = Percent(40);
            RescaledBytes whole;
            ASSERT_EQ(RescaleBytes(source, output, settings, whole), FileOutcome::Written);
            Bytes streamed;
            std::vector<wxString> warnings;
            ASSERT_EQ(RescaleInBands(source, output, settings, streamed, warnings, reason),
                      FileOutcome::Written)
                << reason;
            const wxImage wholeImage = Decoded(whole.encoded);
            const wxImage streamedImage = Decoded(streamed);
            for (const char* option : {wxIMAGE_OPTION_RESOLUTIONUNIT, wxIMAGE_OPTION_RESOLUTIONX,
                                       wxIMAGE_OPTION_RESOLUTIONY})
                EXPECT_EQ(streamedImage.GetOption(option), wholeImage.GetOption(option))
                    << option;
            PhotoMetadata expected, actual;
            ASSERT_TRUE(ReadPhotoMetadata(whole.encoded, kAllMetadata, expected, reason));
            ASSERT_TRUE(ReadPhotoMetadata(streamed, kAllMetadata, actual, reason));
            // Compared with the original as well as with the other path: two paths that both lost
            // the profile would still agree with each other.
            EXPECT_EQ(actual.iccProfile, metadata.iccProfile);
            EXPECT_EQ(actual.iccProfile, expected.iccProfile);
            // A TIFF's own EXIF describes its layout, not the photo.
            if (output != wxBITMAP_TYPE_JPEG)
                continue;
            EXPECT_EQ(actual.comment, metadata.comment);
            // With equal counts, finding each expected key below also leaves no room for extra
            // tags in the streamed copy.
            EXPECT_EQ(actual.exif.count(), expected.exif.count());
            for (const Exiv2::Exifdatum& datum : expected.exif) {
                const auto found = actual.exif.findKey(Exiv2::ExifKey(datum.key()));
                // Must be an `ASSERT`, because `found` is dereferenced on the next line.
                ASSERT_NE(found, actual.exif.end()) << datum.key();
                EXPECT_EQ(found->toString(), datum.toString()) << datum.key();
            }
        }
    }
}

// A resolution asked for is given as the whole-image path gives it: in the
// format's own fields and, for JPEG, in EXIF too.
TEST(StreamedRescale, GivesTheResolutionAskedFor)
{
    wxImage picture = MakeTestImage(kWidth, kHeight);
    picture.SetOption(wxIMAGE_OPTION_RESOLUTIONUNIT, wxIMAGE_RESOLUTION_INCHES);
    // The source says 72, so the 240 looked for below can only come from the request.
    picture.SetOption(wxIMAGE_OPTION_RESOLUTIONX, 72);
    picture.SetOption(wxIMAGE_OPTION_RESOLUTIONY, 72);
    for (const wxBitmapType type : {wxBITMAP_TYPE_JPEG, wxBITMAP_TYPE_PNG}) {
        SCOPED_TRACE(type);
        const Bytes source = Encoded(picture, type);
        for (const wxBitmapType output : {type, wxBITMAP_TYPE_TIFF}) {
            RescaleSettings settings = Percent(40);
            settings.dpi = 240;
            RescaledBytes whole;
            ASSERT_EQ(RescaleBytes(source, output, settings, whole), FileOutcome::Written);
            Bytes streamed;
            std::vector<wxString> warnings;
            wxString reason;
            ASSERT_EQ(RescaleInBands(source, output, settings, streamed, warnings, reason),
                      FileOutcome::Written)
                << reason;
            const wxImage wholeImage = Decoded(whole.encoded);
            const wxImage streamedImage = Decoded(streamed);
            EXPECT_EQ(streamedImage.GetOptionInt(wxIMAGE_OPTION_RESOLUTIONUNIT),
                      wholeImage.GetOptionInt(wxIMAGE_OPTION_RESOLUTIONUNIT));
            for (const char* option : {wxIMAGE_OPTION_RESOLUTIONX, wxIMAGE_OPTION_RESOLUTIONY})
                EXPECT_EQ(streamedImage.GetOption(option), wholeImage.GetOption(option))
                    << option;
            // Matching the other path is not enough for JPEG: the value is also checked against
            // the 240 asked for, in the format's own field and in EXIF, where it is the fraction
            // 240/1.
            if (output == wxBITMAP_TYPE_JPEG) {
                EXPECT_EQ(streamedImage.GetOptionInt(wxIMAGE_OPTION_RESOLUTIONX), 240);
                PhotoMetadata exif;
                ASSERT_TRUE(ReadPhotoMetadata(streamed, kExif, exif, reason));
                EXPECT_EQ(exif.exif["Exif.Image.XResolution"].toString(), "240/1");
            }
        }
    }
}

// What the streamed path leaves to the whole-image one, and what it refuses.
// Sideways by its EXIF: turned by the whole-image path.
TEST(StreamedRescale, LeavesATurnedPhotoToTheWholeImagePath)
{
    // Has to come first, as the orientation tag below is set with an external program.
    SKIP_WITHOUT_EXTERNAL_TOOLS();
    TempDir dir;
    ASSERT_TRUE(WriteBandJpeg(dir.File("a.jpg"), kWidth, kHeight));
    // The `#` makes exiftool take 6 as the raw tag value, a quarter turn, rather than as a
    // description. `-overwrite_original` keeps it from leaving a backup copy in the folder.
    RunExiftool({"-q", "-overwrite_original", "-Orientation#=6", dir.File("a.jpg")});
    MemoryByteFile in(ReadAll(dir.File("a.jpg")));
    StreamPlan plan;
    wxString reason;
    EXPECT_EQ(PlanStreamedRescale(in, wxBITMAP_TYPE_JPEG, Percent(50), 0, plan, reason),
              StreamChoice::WholeImage);
}

TEST(StreamedRescale, TakesOnlyWhatItCanShrinkInBands)
{
    TempDir dir;
    const Bytes jpeg = BandJpeg(dir);
    StreamPlan plan;
    wxString reason;
    // Plans only and never rescales. `in` is gone when the lambda returns, so `plan` must not be
    // used afterwards; `reason` is shared and is read right after the call it belongs to.
    const auto choice = [&](const Bytes& source, wxBitmapType output,
                            const RescaleSettings& settings, long long fromArea = 0) {
        MemoryByteFile in(source);
        return PlanStreamedRescale(in, output, settings, fromArea, plan, reason);
    };
    // The base case: the JPEG requests below change one thing about it, so a different choice can
    // be put down to that change.
    EXPECT_EQ(choice(jpeg, wxBITMAP_TYPE_JPEG, Percent(50)), StreamChoice::Streamed);
    // The picture has 997 * 613 = 611161 pixels, and the limit here is 611162: one pixel short is
    // enough to leave it to the whole-image path.
    EXPECT_EQ(choice(jpeg, wxBITMAP_TYPE_JPEG, Percent(50), kWidth * kHeight + 1),
              StreamChoice::WholeImage);
    EXPECT_EQ(choice(jpeg, wxBITMAP_TYPE_JPEG, Percent(150)), StreamChoice::WholeImage);
    EXPECT_EQ(choice(jpeg, wxBITMAP_TYPE_GIF, Percent(50)), StreamChoice::WholeImage);
    // 16 bits kept by the whole-image path; into JPEG, shrunk in bands.
    EXPECT_EQ(choice(DeepPgm(dir), wxBITMAP_TYPE_PNG, Percent(50)), StreamChoice::WholeImage);
    EXPECT_EQ(choice(DeepPgm(dir), wxBITMAP_TYPE_JPEG, Percent(50)), StreamChoice::Streamed);
    const RescaleSettings filling{{300, 300, SizeMode::Pixel, Fit::Fill}};
    EXPECT_EQ(choice(jpeg, wxBITMAP_TYPE_JPEG, filling), StreamChoice::WholeImage);
    // Padded, or in progressive scans made from the whole picture's coefficients.
    const RescaleSettings padding{{300, 300, SizeMode::Pixel, Fit::Pad}};
    EXPECT_EQ(choice(jpeg, wxBITMAP_TYPE_JPEG, padding), StreamChoice::WholeImage);
    RescaleSettings progressive = Percent(50);
    progressive.progressive = true;
    EXPECT_EQ(choice(jpeg, wxBITMAP_TYPE_JPEG, progressive), StreamChoice::WholeImage);
    // The same settings as the line above. Progressive scans concern JPEG output alone, so into
    // PNG the request is still streamed.
    EXPECT_EQ(choice(jpeg, wxBITMAP_TYPE_PNG, progressive), StreamChoice::Streamed);
    RescaleSettings baseline = Percent(50);
    baseline.speedups = false;
    EXPECT_EQ(choice(jpeg, wxBITMAP_TYPE_JPEG, baseline), StreamChoice::WholeImage);
    // Held to a size: by the whole-image path.
    RescaleSettings limited = Percent(50);
    limited.maxBytes = 100000;
    EXPECT_EQ(choice(jpeg, wxBITMAP_TYPE_JPEG, limited), StreamChoice::WholeImage);
    EXPECT_EQ(choice(jpeg, wxBITMAP_TYPE_PNG, limited), StreamChoice::WholeImage);
    // This BMP and the PNG below have the same 40 x 30 pixels and the same request, so the source
    // format decides here, not the small size.
    EXPECT_EQ(choice(Encoded(MakeTestImage(40, 30), wxBITMAP_TYPE_BMP), wxBITMAP_TYPE_PNG,
                     Percent(50)),
              StreamChoice::WholeImage);
    EXPECT_EQ(choice(Encoded(MakeTestImage(40, 30), wxBITMAP_TYPE_PNG), wxBITMAP_TYPE_PNG,
                     Percent(50)),
              StreamChoice::Streamed);

    // A PNG claiming 60000 x 60000 pixels from a few hundred bytes.
    Bytes claiming = BandPng(dir);
    // Leaves the start of the file with its header, and far too little data for the size written
    // in below.
    claiming.resize(400);
    // A PNG's width is at byte 16, after the 8-byte signature and the chunk's length and type, and
    // its height at byte 20. EA60 is 60000, high byte first. The length of 4 is passed on its own
    // because the text begins with zero bytes.
    for (int i = 0; i < 2; ++i)
        std::copy_n("\x00\x00\xEA\x60", 4, claiming.begin() + 16 + 4 * i);
    // 60000 is below 65535, so this is not the limit on sides tested next: the refusal comes from
    // the claimed size against the few bytes there are.
    EXPECT_EQ(choice(claiming, wxBITMAP_TYPE_PNG, Percent(10)), StreamChoice::Refused);
    EXPECT_TRUE(reason.Contains("claims")) << reason;
    // Sides beyond 65535.
    const std::string wide = "P6\n70000 10\n255\n";
    EXPECT_EQ(choice(Bytes(wide.begin(), wide.end()), wxBITMAP_TYPE_PNM, Percent(10)),
              StreamChoice::Refused);
    EXPECT_TRUE(reason.Contains("claims")) << reason;
}
