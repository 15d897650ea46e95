// WebP, AVIF, HEIC and JPEG XL files through the whole rescale of one file,
// as a run handles them.

#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include <exiv2/exiv2.hpp>
#include <libheif/heif.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>

#include "batch/formats/bitmap_types.h"
#include "batch/formats/heif/heif_handler.h"
#include "batch/formats/image_options.h"
#include "batch/formats/webp/webp_handler.h"
#include "batch/run/file_bytes.h"
#include "batch/run/file_rescale.h"
#include "batch/run/result_text.h"
#include "tests/support/test_images.h"
#include "tests/support/wx_test_environment.h"

namespace {

// The picture as it is seen: red above, blue below, 40 x 20.
constexpr int kWidth = 40, kHeight = 20;
// The two colours differ by 190 in red and in blue, so the tolerance of 40 used below cannot take
// one for the other, even after lossy coding.
constexpr Rgb kTop{220, 30, 30}, kBottom{30, 30, 220};

// The same picture stored as EXIF orientation 6 says: lying on its left
// side, to be turned clockwise (the stored pixel (sx, sy) shows at
// (storedHeight - 1 - sy, sx)).
wxImage StoredSideways()
{
    // Width and height are swapped: the stored picture is 20 wide and 40 high.
    wxImage stored(kHeight, kWidth);
    for (int sy = 0; sy < kWidth; ++sy)
        for (int sx = 0; sx < kHeight; ++sx) {
            // The stored column decides the colour because it becomes the row once turned: stored
            // (0, 0) shows at (39, 0), in the red top, and stored (19, 39) at (0, 19), in the blue
            // bottom.
            const Rgb c = sx < kHeight / 2 ? kTop : kBottom;
            stored.SetRGB(sx, sy, c.r, c.g, c.b);
        }
    return stored;
}

// The dimensions describe the stored pixels, 20 x 40, not the upright view. A run therefore has to
// rewrite both them and the orientation, while the make must come through unchanged.
Bytes PhoneExif()
{
    Exiv2::ExifData exif;
    exif["Exif.Image.Make"] = "Toskavel test camera";
    exif["Exif.Image.Orientation"] = uint16_t(6);
    exif["Exif.Photo.PixelXDimension"] = uint32_t(kHeight);
    exif["Exif.Photo.PixelYDimension"] = uint32_t(kWidth);
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, exif);
    return Bytes(blob.begin(), blob.end());
}

// A minimal ICC profile: the 128-byte header, its size first, "acsp" at 36.
Bytes IccProfile()
{
    // 132 bytes are the 128-byte header and a tag count of four zero bytes, so the profile has no
    // tags. The size is big-endian, and 132 fits in its last byte.
    Bytes profile(132, 0);
    profile[3] = 132;
    for (int i = 0; i < 4; ++i) {
        // Each pass writes one letter of four signatures: the file mark at 36, then the device
        // class at 12, the colour space at 16 and the connection space at 20.
        profile[36 + i] = static_cast<unsigned char>("acsp"[i]);
        profile[12 + i] = static_cast<unsigned char>("mntr"[i]);
        profile[16 + i] = static_cast<unsigned char>("RGB "[i]);
        profile[20 + i] = static_cast<unsigned char>("XYZ "[i]);
    }
    return profile;
}

// The buffer gets its full length before the copy, because CopyTo fills existing memory and does
// not enlarge it.
Bytes Contents(const wxMemoryOutputStream& stream)
{
    Bytes bytes(stream.GetLength());
    stream.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

// A WebP keeps the orientation in its EXIF only.
Bytes SidewaysWebp()
{
    wxImage stored = StoredSideways();
    // The metadata goes in as options on the image, which is where the handler looks for it when
    // saving; set after SaveFile it would miss the file.
    SetBytesOption(stored, kImageOptionExif, PhoneExif());
    SetBytesOption(stored, kImageOptionIccProfile, IccProfile());
    wxMemoryOutputStream stream;
    EXPECT_TRUE(WebpHandler().SaveFile(&stored, stream));
    return Contents(stream);
}

// libheif's write callback: `bytes` is the pointer handed to heif_context_write. It appends, so
// output arriving in several pieces would still be joined in order. The message is a literal, as
// the returned error holds just a pointer to it.
heif_error AppendTo(heif_context*, const void* data, size_t size, void* bytes)
{
    const auto* begin = static_cast<const unsigned char*>(data);
    static_cast<Bytes*>(bytes)->insert(static_cast<Bytes*>(bytes)->end(), begin, begin + size);
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, "Success"};
}

// A HEIC or AVIF as phones write it: turned by its container and with an
// EXIF that says the same.
Bytes SidewaysHeif(heif_compression_format compression)
{
    // Built with libheif directly rather than through HeifHandler, so that the container's
    // rotation and the EXIF can both be set. The order matters: profile before encoding, EXIF
    // after it, writing last.
    const wxImage stored = StoredSideways();
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    // EXPECT is used because the function returns a value, which rules out ASSERT.
    EXPECT_EQ(heif_context_get_encoder_for_format(context, compression, &encoder).code,
              heif_error_Ok);
    heif_encoder_set_lossy_quality(encoder, 90);
    heif_image* image = nullptr;
    heif_image_create(stored.GetWidth(), stored.GetHeight(), heif_colorspace_RGB,
                      heif_chroma_interleaved_RGB, &image);
    heif_image_add_plane(image, heif_channel_interleaved, stored.GetWidth(), stored.GetHeight(), 8);
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    // Rows are copied one by one because libheif may pad them: a row holds 60 bytes of pixels (3 x
    // 20), but the next one starts `stride` bytes on. wxImage's own rows have no padding.
    for (int y = 0; y < stored.GetHeight(); ++y)
        std::memcpy(plane + y * stride, stored.GetData() + 3 * y * stored.GetWidth(),
                    3 * stored.GetWidth());
    const Bytes icc = IccProfile();
    heif_image_set_raw_color_profile(image, "prof", icc.data(), icc.size());
    heif_encoding_options* options = heif_encoding_options_alloc();
    // Records a clockwise quarter turn in the container while the plane above stays sideways. The
    // EXIF asks for the same turn, so a reader that obeyed both would turn the picture twice.
    options->image_orientation = heif_orientation_rotate_90_cw;
    heif_image_handle* handle = nullptr;
    EXPECT_EQ(heif_context_encode_image(context, image, encoder, options, &handle).code,
              heif_error_Ok);
    const Bytes exif = PhoneExif();
    // Metadata belongs to an encoded image, so this needs the handle that encoding returned, and
    // it must precede the write to be in the file.
    heif_context_add_exif_metadata(context, handle, exif.data(), static_cast<int>(exif.size()));
    Bytes file;
    heif_writer writer{1, AppendTo};
    EXPECT_EQ(heif_context_write(context, &writer, &file).code, heif_error_Ok);
    heif_image_handle_release(handle);
    heif_encoding_options_free(options);
    heif_image_release(image);
    heif_encoder_release(encoder);
    heif_context_free(context);
    return file;
}

// Fixes the compression so that the function takes no arguments, as the function pointer in
// OrientedSource requires.
Bytes SidewaysHeic()
{
    return SidewaysHeif(heif_compression_HEVC);
}

Bytes SidewaysAvif()
{
    return SidewaysHeif(heif_compression_AV1);
}

// Two images in one HEIC, the second of them its primary image.
Bytes TwoImageHeic()
{
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder);
    heif_image_handle* handles[2] = {};
    // The sizes differ so that the output tells which image was used: at 50 percent the first
    // would give 32 x 16 and the second 20 x 10.
    const wxSize sizes[2] = {{64, 32}, {40, 20}};
    for (int i = 0; i < 2; ++i) {
        const wxImage picture = MakeTestImage(sizes[i].x, sizes[i].y);
        heif_image* image = nullptr;
        heif_image_create(sizes[i].x, sizes[i].y, heif_colorspace_RGB, heif_chroma_interleaved_RGB,
                          &image);
        heif_image_add_plane(image, heif_channel_interleaved, sizes[i].x, sizes[i].y, 8);
        int stride = 0;
        uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
        for (int y = 0; y < sizes[i].y; ++y)
            std::memcpy(plane + y * stride, picture.GetData() + 3 * y * sizes[i].x, 3 * sizes[i].x);
        EXPECT_EQ(heif_context_encode_image(context, image, encoder, nullptr, &handles[i]).code,
                  heif_error_Ok);
        heif_image_release(image);
    }
    // The primary image is named by its handle, so this comes after the encoding loop and before
    // the write.
    heif_context_set_primary_image(context, handles[1]);
    Bytes file;
    heif_writer writer{1, AppendTo};
    EXPECT_EQ(heif_context_write(context, &writer, &file).code, heif_error_Ok);
    for (heif_image_handle* handle : handles)
        heif_image_handle_release(handle);
    heif_encoder_release(encoder);
    heif_context_free(context);
    return file;
}

void WriteFile(const wxString& folder, const wxString& name, const Bytes& bytes)
{
    WriteBytes(wxFileName(folder, name).GetFullPath(), std::string(bytes.begin(), bytes.end()));
}

// Rescales `name` from `in` into `out` by percentages; expects it written.
void Rescale(const wxString& in, const wxString& out, const wxString& name, long percent,
             wxString* problem = nullptr)
{
    // The percentage applies to both sides, so 50 makes 40 x 20 into 20 x 10.
    const FileResult result = RescaleFile(wxFileName(in, name).GetFullPath(),
                                          BatchRequest{in, out, percent, percent, SizeMode::Percentage});
    const wxString message = DescribeFileResult(result);
    // A failed expectation does not stop the function, so `problem` receives the message in either
    // case. A file can be written and still have a message, as the HEIC of two images shows.
    EXPECT_EQ(result.outcome, FileOutcome::Written) << message;
    if (problem)
        *problem = message;
}

// Passing an explicit type makes wxImage use that format's handler instead of trying them in turn,
// so content of another format fails to load.
wxImage LoadOutput(const wxString& path, wxBitmapType type)
{
    wxImage image;
    EXPECT_TRUE(image.LoadFile(path, type)) << path;
    return image;
}

// One source format: the file name, whose extension sets the output format, the function that
// makes its bytes, and the type the output must load as.
struct OrientedSource {
    const char* name;
    Bytes (*make)();
    wxBitmapType type;
};

class OrientedPhoto : public testing::TestWithParam<OrientedSource> {};


// Follows a sideways photo through a run at half size. The pixels must be turned exactly once, and
// the EXIF must then describe the result rather than the source.
TEST_P(OrientedPhoto, ComesOutUprightWithItsExifAndProfile)
{
    const OrientedSource& source = GetParam();
    TempDir dir;
    const wxString in = dir.MakeSubdir("in"), out = dir.MakeSubdir("out");
    WriteFile(in, source.name, source.make());
    Rescale(in, out, source.name, 50);

    const wxImage image = LoadOutput(wxFileName(out, source.name).GetFullPath(), source.type);
    // Turned once, the result is 20 x 10; left as stored, or turned twice, it would be 10 x 20.
    ASSERT_EQ(image.GetSize(), wxSize(kWidth / 2, kHeight / 2)) << "not turned upright once";
    // Samples column 10 at rows 2 and 7. The colours meet at row 5, so both points keep clear of
    // the pixels that scaling and lossy coding blend.
    EXPECT_TRUE(PixelNear(image, kWidth / 4, 2, kTop, 40));
    EXPECT_TRUE(PixelNear(image, kWidth / 4, kHeight / 2 - 3, kBottom, 40));

    EXPECT_EQ(GetBytesOption(image, kImageOptionIccProfile), IccProfile());
    const Bytes exifBytes = GetBytesOption(image, kImageOptionExif);
    ASSERT_FALSE(exifBytes.empty()) << "EXIF lost";
    Exiv2::ExifData exif;
    Exiv2::ExifParser::decode(exif, exifBytes.data(), static_cast<uint32_t>(exifBytes.size()));
    EXPECT_EQ(exif["Exif.Image.Make"].toString(), "Toskavel test camera");
    // 1 means upright. A 6 carried over from the source would make viewers turn the already turned
    // picture again.
    EXPECT_EQ(exif["Exif.Image.Orientation"].toLong(), 1);
    EXPECT_EQ(exif["Exif.Photo.PixelXDimension"].toLong(), kWidth / 2);
    EXPECT_EQ(exif["Exif.Photo.PixelYDimension"].toLong(), kHeight / 2);
}

INSTANTIATE_TEST_SUITE_P(NewerFormats, OrientedPhoto,
                         testing::Values(OrientedSource{"phone.webp", SidewaysWebp, kBitmapTypeWebp},
                                         OrientedSource{"phone.avif", SidewaysAvif, kBitmapTypeAvif},
                                         OrientedSource{"phone.heic", SidewaysHeic, kBitmapTypeHeif}),
                         [](const testing::TestParamInfo<OrientedSource>& info) {
                             // Names the instances webp, avif and heic. The whole file name would
                             // not do, since GoogleTest does not allow a dot in a test name.
                             return wxFileName(info.param.name).GetExt().ToStdString();
                         });

TEST(NewerFormatsRun, SeveralImageHeicIsWrittenFromItsPrimaryImageWithAWarning)
{
    TempDir dir;
    const wxString in = dir.MakeSubdir("in"), out = dir.MakeSubdir("out");
    WriteFile(in, "burst.heic", TwoImageHeic());
    wxString problem;
    Rescale(in, out, "burst.heic", 50, &problem);
    // The file is written and still gets a message, which must name both the file and what was
    // left out.
    EXPECT_TRUE(problem.Contains("burst.heic") && problem.Contains("only its first image")) << problem;
    EXPECT_EQ(LoadOutput(wxFileName(out, "burst.heic").GetFullPath(), kBitmapTypeHeif).GetSize(),
              wxSize(20, 10));
}

TEST(NewerFormatsRun, AnimatedWebpKeepsEveryFrameItsDelaysAndLoopCount)
{
    const long* delays = kTimedFrameDelaysMs;
    // The frames and kTimedFrameDelaysMs come from the same helper, so the delays read back can be
    // compared by index.
    const std::vector<wxImage> frames = MakeTimedFrames(40, 30, 10);
    wxMemoryOutputStream stream;
    ASSERT_TRUE(WebpHandler().SaveAnimation(frames, stream));
    TempDir dir;
    const wxString in = dir.MakeSubdir("in"), out = dir.MakeSubdir("out");
    WriteFile(in, "moving.webp", Contents(stream));
    wxString problem;
    Rescale(in, out, "moving.webp", 50, &problem);
    // An empty message shows that the animation went through without a warning, unlike the HEIC
    // holding several images.
    EXPECT_EQ(problem, wxString());

    std::vector<wxImage> back;
    wxFileInputStream file(wxFileName(out, "moving.webp").GetFullPath());
    // Reads the output with LoadFrames because loading it as one wxImage could not show whether
    // the later frames survived.
    ASSERT_TRUE(WebpHandler().LoadFrames(file, back));
    // Must be an ASSERT: the loop below indexes three frames.
    ASSERT_EQ(back.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(back[i].GetSize(), wxSize(20, 15));
        // Delays are checked frame by frame, so swapped or evened-out timings fail even when the
        // number of frames is right.
        EXPECT_EQ(back[i].GetOptionInt(kImageOptionFrameDelayMs), delays[i]);
        EXPECT_EQ(back[i].GetOptionInt(kImageOptionLoopCount), 3);
        EXPECT_TRUE(back[i].HasAlpha());
    }
}

// Extensions in any case, and a file whose content is another format than
// its name says: read by content, written as the name says.
TEST(NewerFormatsRun, ExtensionsInAnyCaseAndContentUnderAnotherName)
{
    TempDir dir;
    const wxString in = dir.MakeSubdir("in"), out = dir.MakeSubdir("out");
    wxImage picture = MakeTestImage(30, 20);
    const struct {
        const char* name;
        wxBitmapType writtenAs;  // by content
        wxBitmapType expected;   // by name
    } files[] = {
        {"a.WEBP", kBitmapTypeWebp, kBitmapTypeWebp}, {"b.Heic", kBitmapTypeHeif, kBitmapTypeHeif},
        {"c.hif", kBitmapTypeHeif, kBitmapTypeHeif},  {"d.HEIF", kBitmapTypeHeif, kBitmapTypeHeif},
        {"e.Avif", kBitmapTypeAvif, kBitmapTypeAvif}, {"f.JXL", kBitmapTypeJxl, kBitmapTypeJxl},
        {"g.jxl", kBitmapTypeAvif, kBitmapTypeJxl},   {"h.png", kBitmapTypeWebp, wxBITMAP_TYPE_PNG},
    };
    for (const auto& file : files) {
        // The explicit type decides the content whatever the name says: g.jxl receives AVIF data
        // and h.png WebP data.
        ASSERT_TRUE(picture.SaveFile(wxFileName(in, file.name).GetFullPath(), file.writtenAs));
        Rescale(in, out, file.name, 50);
        // Loading by the name's type shows that the content was converted: g.jxl must now be
        // readable as JPEG XL, not as the AVIF it came from.
        const wxImage image = LoadOutput(wxFileName(out, file.name).GetFullPath(), file.expected);
        EXPECT_EQ(image.GetSize(), wxSize(15, 10)) << file.name;
    }
}

TEST(NewerFormatsRun, LosslessSourcesStayLossless)
{
    TempDir dir;
    const wxString in = dir.MakeSubdir("in"), out = dir.MakeSubdir("out");
    for (const auto& [name, type] : {std::pair{"l.webp", kBitmapTypeWebp},
                                     std::pair{"l.avif", kBitmapTypeAvif},
                                     std::pair{"l.jxl", kBitmapTypeJxl}}) {
        wxImage picture = MakeTestImage(30, 20);
        // The option has to be set before saving, for it asks the handler for a lossless file; the
        // run then has to learn this from the file alone.
        picture.SetOption(kImageOptionLossless, 1);
        ASSERT_TRUE(picture.SaveFile(wxFileName(in, name).GetFullPath(), type));
        Rescale(in, out, name, 50);
        // Reads the flag from the reloaded output, so it reflects what the written file says and
        // not an option left on an image in memory.
        EXPECT_EQ(LoadOutput(wxFileName(out, name).GetFullPath(), type)
                      .GetOptionInt(kImageOptionLossless),
                  1)
            << name;
    }
}

// Where libheif offers no HEVC encoder, a .heic is skipped with that reason
// and nothing is left in the destination.
TEST(NewerFormatsRun, HeicWithoutAnEncoderIsReportedAndNothingIsWritten)
{
    TempDir dir;
    const wxString in = dir.MakeSubdir("in"), out = dir.MakeSubdir("out");
    // The source is saved while the ordinary handler is registered, since the replacement below
    // cannot encode.
    ASSERT_TRUE(MakeTestImage(30, 20).SaveFile(wxFileName(in, "p.heic").GetFullPath(),
                                                kBitmapTypeHeif));
    const wxString handlerName = HeifHandler().GetName();
    ASSERT_TRUE(wxImage::RemoveHandler(handlerName));
    // wxImage's handler list is shared by the whole process and owns what it is given, hence the
    // `new`. The replacement can still read the source; only its request for an encoder fails.
    wxImage::InsertHandler(new HeifHandler([](heif_context*, heif_compression_format, heif_encoder**) {
        return heif_error{heif_error_Unsupported_feature, heif_suberror_Unsupported_codec,
                          "no encoder"};
    }));
    const FileResult result = RescaleFile(wxFileName(in, "p.heic").GetFullPath(),
                                          BatchRequest{in, out, 50, 50, SizeMode::Percentage});
    // The outcome and its message are kept and checked after the ordinary handler is back, so
    // nothing that follows the run can leave this test with the replacement still registered.
    const FileOutcome outcome = result.outcome;
    const wxString problem = DescribeFileResult(result);
    wxImage::RemoveHandler(handlerName);
    wxImage::AddHandler(new HeifHandler);

    EXPECT_EQ(outcome, FileOutcome::Skipped);
    EXPECT_TRUE(problem.Contains("p.heic")) << problem;
    EXPECT_TRUE(problem.Contains("no HEIC encoder is available on this system")) << problem;
    // The two names are the in and out folders; a temporary file left beside them would make a
    // third.
    EXPECT_EQ(dir.Names().size(), 2u);
    wxDir output(out);
    EXPECT_FALSE(output.HasFiles()) << "something was left in the destination";
}

// A layered AV1 picture whose file chooses a lower operating point declares
// the size of that point, which libheif does not decode at: such a file is
// made here by declaring half the size of its one layer (its 'ispe').
TEST(NewerFormatsRun, AvifDecodedAtAnotherSizeThanItDeclaresKeepsTheDeclaredOne)
{
    TempDir dir;
    const wxString in = dir.MakeSubdir("in"), out = dir.MakeSubdir("out");
    const wxString path = wxFileName(in, "layered.avif").GetFullPath();
    ASSERT_TRUE(MakeTestImage(40, 20).SaveFile(path, kBitmapTypeAvif));
    Bytes bytes;
    wxString reason;
    ASSERT_TRUE(ReadFileBytes(path, bytes, reason)) << reason;
    const std::string contents(bytes.begin(), bytes.end());
    const size_t ispe = contents.find("ispe");
    // The position is used as an index below, so a file without the box must end the test here.
    ASSERT_NE(ispe, std::string::npos);
    // After its type: version and flags, then width and height, big-endian.
    bytes[ispe + 4 + 7] = 20;
    // Counting from the end of the type, bytes 0 to 3 are version and flags, 4 to 7 the width and
    // 8 to 11 the height. Changing the last byte of each is enough, as 40 and 20 fit in one byte:
    // the box now declares 20 x 10.
    bytes[ispe + 4 + 11] = 10;
    WriteBytes(path, std::string(bytes.begin(), bytes.end()));

    // At 100 percent the run itself changes no size, so 20 x 10 in the output can come only from
    // the declared size; the decoded one would give 40 x 20.
    Rescale(in, out, "layered.avif", 100);
    EXPECT_EQ(LoadOutput(wxFileName(out, "layered.avif").GetFullPath(), kBitmapTypeAvif).GetSize(),
              wxSize(20, 10));
}

}  // namespace
