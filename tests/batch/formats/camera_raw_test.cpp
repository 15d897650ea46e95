// Camera RAW files (made DNGs, and a real camera's CR2 where Debian's
// rawtran-doc is installed) through a whole run.

#include <cstdlib>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include <exiv2/exiv2.hpp>
#include <wx/filename.h>
#include <wx/mstream.h>

#include "batch/formats/bitmap_types.h"
#include "batch/formats/deep_codecs.h"
#include "batch/formats/raw/raw_handler.h"
#include "batch/run/batch_run.h"
#include "batch/run/file_bytes.h"
#include "tests/support/dng_files.h"
#include "tests/support/run_record.h"
#include "tests/support/test_images.h"

namespace {

// A Canon EOS 30D's CR2 of 3522 x 2348 pixels, taken 2009:07:21 13:03:20.
const char* const kCameraFile = "/usr/share/doc/rawtran/IMG_5952.CR2";
// Where the CR2 is cut to make a damaged one: inside its sensor data.
constexpr size_t kCutAt = 3000000;

// WriteSource turns each of these into a file; both cut kinds go through the same steps as their
// whole ones and are shortened just before writing.
enum class Source {
    MadeDng,
    CameraFile,
    CameraFileCut,
    MadeDngCut,  // its sensor data cut in half
};

// Where the made DNG's bright half is seen in its copy.
enum class BrightHalf { Left, Top };

// One run and what it should leave behind. A null `copy` marks a case that must be skipped, and
// then only `reason` is checked; otherwise `reason` is unused.
struct RawCase {
    const char* name;
    Source source;
    // Used for made DNGs only; the camera cases leave it empty.
    DngShape shape;
    SaveAs saveAs;
    long percent;
    // Written: the copy's name, size, bits per sample and EXIF date taken
    // (none checked if empty); skipped (no name): what the message says.
    const char* copy;
    // The size after turning and scaling: 64 x 48 with orientation 6 at 50 percent is 24 x 32.
    wxSize size;
    int bits;
    // When empty, none of the EXIF checks are made, not just the one of the date.
    const char* dateTaken;
    BrightHalf bright;
    const char* reason;
};

// Sizes round to the nearest pixel: the camera's 3522 x 2348 at 10 percent is 352.2 x 234.8, hence
// 352 x 235.
const RawCase kCases[] = {
    {"DngToJpegKeepsItsDateTaken", Source::MadeDng, {64, 48, 1, "2024:07:14 10:30:00", 0},
     SaveAs::Jpeg, 50, "shot.jpg", {32, 24}, 8, "2024:07:14 10:30:00", BrightHalf::Left, ""},
    {"SidewaysDngToJpegIsTaggedUpright", Source::MadeDng, {64, 48, 6, "2024:07:14 10:30:00", 0},
     SaveAs::Jpeg, 50, "shot.jpg", {24, 32}, 8, "2024:07:14 10:30:00", BrightHalf::Top, ""},
    {"SidewaysDngIsTurnedUprightInto16BitPng", Source::MadeDng, {64, 48, 6, "", 0}, SaveAs::Png, 50,
     "shot.png", {24, 32}, 16, "", BrightHalf::Top, ""},
    {"SameFormatIsA16BitTiff", Source::MadeDng, {64, 48, 1, "", 0}, SaveAs::Same, 100, "shot.tif",
     {64, 48}, 16, "", BrightHalf::Left, ""},
    // Half the sensor's size is still twice the copy's: decoded at half size.
    {"SmallCopyOfADng", Source::MadeDng, {128, 96, 1, "", 0}, SaveAs::Jpeg, 25, "shot.jpg", {32, 24}, 8,
     "", BrightHalf::Left, ""},
    // Just over the area limit, and asked small, so that the run's memory
    // budget can hold what the claim would take.
    {"Small16BitTiffOfADng", Source::MadeDng, {128, 96, 1, "", 0}, SaveAs::Same, 25, "shot.tif",
     {32, 24}, 16, "", BrightHalf::Left, ""},
    {"DngBombIsRefused", Source::MadeDng, {64, 48, 1, "", 17000}, SaveAs::Jpeg, 1, nullptr, {},
     0, "", BrightHalf::Left, "its header claims 17000 x 17000 pixels, more than the"},
    {"CutDngIsSkipped", Source::MadeDngCut, {64, 48, 1, "", 0}, SaveAs::Jpeg, 50, nullptr, {}, 0, "",
     BrightHalf::Left, "it could not be read as an image"},
    {"CameraFileToJpeg", Source::CameraFile, {}, SaveAs::Jpeg, 10, "shot.jpg", {352, 235}, 8,
     "2009:07:21 13:03:20", BrightHalf::Left, ""},
    {"CameraFileTo16BitTiff", Source::CameraFile, {}, SaveAs::Same, 10, "shot.tif", {352, 235},
     16, "", BrightHalf::Left, ""},
    {"CutCameraFileIsSkipped", Source::CameraFileCut, {}, SaveAs::Jpeg, 10, nullptr, {}, 0, "",
     BrightHalf::Left, "it could not be read as an image (its RAW data is cut short)"},
};

bool FromCamera(Source source)
{
    return source == Source::CameraFile || source == Source::CameraFileCut;
}

// Writes the case's source into `folder`; its name.
wxString WriteSource(const RawCase& c, const wxString& folder)
{
    // The stem is the same for both kinds, so the copies in kCases are all called "shot" with the
    // extension of their format.
    const wxString name = FromCamera(c.source) ? "shot.cr2" : "shot.dng";
    const wxString path = wxFileName(folder, name).GetFullPath();
    Bytes bytes;
    wxString reason;
    if (FromCamera(c.source)) {
        EXPECT_TRUE(ReadFileBytes(kCameraFile, bytes, reason)) << reason;
    } else {
        // Written to its final path and read back, so that cutting and rewriting below work on
        // bytes whatever their source.
        WriteDng(path, c.shape);
        EXPECT_TRUE(ReadFileBytes(path, bytes, reason)) << reason;
    }
    // A cut only if the camera file is longer than kCutAt, as resize would pad a shorter one with
    // zeros.
    if (c.source == Source::CameraFileCut)
        bytes.resize(kCutAt);
    if (c.source == Source::MadeDngCut)
        bytes.resize(bytes.size() / 2);
    WriteBytes(path, std::string(bytes.begin(), bytes.end()));
    return name;
}

// An EXIF tag of a copy, empty when it has none.
std::string ExifTagOf(const wxString& path, const char* key)
{
    // Exiv2 throws when it cannot open the file, which fails the test; the tags are there only
    // after readMetadata.
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(std::string(path.utf8_str()));
    image->readMetadata();
    const Exiv2::ExifData& exif = image->exifData();
    const auto tag = exif.findKey(Exiv2::ExifKey(key));
    return tag == exif.end() ? std::string() : tag->toString();
}

// The sum of the three channels, from 0 to 765.
int Brightness(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y);
}

// GoogleTest finds this by the argument's type and prints the case's name instead of the raw bytes
// of the struct.
void PrintTo(const RawCase& c, std::ostream* os)
{
    *os << c.name;
}

class CameraRaw : public testing::TestWithParam<RawCase> {};

TEST_P(CameraRaw, MakesTheCopyOrSaysWhyNot)
{
    const RawCase& c = GetParam();
    // Only the camera cases depend on the installed file; the made DNGs run everywhere.
    if (FromCamera(c.source) && !wxFileExists(kCameraFile))
        GTEST_SKIP() << kCameraFile << " is missing (Debian package rawtran-doc)";
    TempDir dir;
    const wxString in = dir.MakeSubdir("in"), out = dir.MakeSubdir("out");
    const wxString name = WriteSource(c, in);
    BatchRequest request{in, out, c.percent, c.percent, SizeMode::Percentage};
    request.saveAs = c.saveAs;
    RunRecord record;
    RunBatch(request, record);

    // A skipped picture must give exactly one problem and leave nothing in the output folder, not
    // even a partial copy.
    if (!c.copy) {
        ASSERT_EQ(record.problems.size(), 1u);
        EXPECT_TRUE(record.problems.front().Contains(c.reason)) << record.problems.front();
        EXPECT_TRUE(FileNamesIn(out).empty());
        return;
    }
    ASSERT_TRUE(record.Written(name)) << (record.messages.empty() ? "" : record.messages[0]);
    EXPECT_TRUE(record.warnings.empty()) << record.warnings.front();
    const wxString copy = wxFileName(out, c.copy).GetFullPath();
    // The whole listing is compared, so a stray second file fails as well as a wrong name.
    ASSERT_EQ(FileNamesIn(out), std::vector<wxString>{c.copy});
    EXPECT_EQ(ReadImageSize(copy), c.size);
    Bytes bytes;
    wxString reason;
    ASSERT_TRUE(ReadFileBytes(copy, bytes, reason));
    DeepImage deep;
    // SaveAs::Same expects a TIFF here, since a RAW source is not written back as RAW.
    const wxBitmapType type = c.saveAs == SaveAs::Png ? wxBITMAP_TYPE_PNG
                              : c.saveAs == SaveAs::Same ? wxBITMAP_TYPE_TIFF
                                                         : wxBITMAP_TYPE_JPEG;
    const DeepRead read = ReadDeep(type, bytes, deep);
    // Any answer but Read counts as 8 bits, which is how the JPEG copies meet their expected
    // depth.
    EXPECT_EQ(read == DeepRead::Read ? deep.bits : 8, c.bits);
    if (*c.dateTaken) {
        EXPECT_EQ(ExifTagOf(copy, "Exif.Photo.DateTimeOriginal"), c.dateTaken);
        // A maker's name shows that other tags came along with the date, so the empty tags below
        // are not just the result of EXIF being lost.
        EXPECT_FALSE(ExifTagOf(copy, "Exif.Image.Make").empty());
        // Turned by LibRaw, and not again by its EXIF orientation.
        EXPECT_EQ(ExifTagOf(copy, "Exif.Image.Orientation"), "1");
        // What described the RAW file's storage is left behind.
        EXPECT_EQ(ExifTagOf(copy, "Exif.Image.DNGVersion"), "");
        EXPECT_EQ(ExifTagOf(copy, "Exif.Image.CFAPattern"), "");
        EXPECT_EQ(ExifTagOf(copy, "Exif.Image.StripOffsets"), "");
    }
    // Only made DNGs have known halves to look for; the cut ones have already returned above.
    if (c.source != Source::MadeDng)
        return;
    // The made picture: bright and dark halves, both grey once balanced.
    wxImage image(copy);
    ASSERT_TRUE(image.IsOk());
    const int w = image.GetWidth(), h = image.GetHeight();
    const bool left = c.bright == BrightHalf::Left;
    // The middle of each half, away from the edge between them, where scaling and JPEG blend the
    // two. A 32 x 24 copy with its bright half on the left is sampled at (8, 12) and (24, 12).
    const wxPoint bright = left ? wxPoint(w / 4, h / 2) : wxPoint(w / 2, h / 4);
    const wxPoint dark = left ? wxPoint(3 * w / 4, h / 2) : wxPoint(w / 2, 3 * h / 4);
    // For greys, 150 in the sum is 50 levels in each channel. Comparing bright with dark also
    // catches a picture turned the wrong way, where both points could fall in the same half or in
    // swapped ones.
    EXPECT_GT(Brightness(image, bright.x, bright.y), Brightness(image, dark.x, dark.y) + 150);
    // Red and blue have to stay within 8 levels of green, as a wrong white balance would tint both
    // halves; the slack leaves room for rounding and JPEG loss.
    for (const wxPoint& at : {bright, dark}) {
        const int g = image.GetGreen(at.x, at.y);
        EXPECT_LE(std::abs(image.GetRed(at.x, at.y) - g), 8) << at.x << "," << at.y;
        EXPECT_LE(std::abs(image.GetBlue(at.x, at.y) - g), 8) << at.x << "," << at.y;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, CameraRaw, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<RawCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and each must be unique, so a new case needs a name of that
                             // kind.
                             return std::string(info.param.name);
                         });

// Hands back the file's contents rather than its path, so callers do not depend on the temporary
// folder, which is local to this function.
Bytes MadeDng(const DngShape& shape)
{
    TempDir dir;
    const wxString path = dir.File("made.dng");
    WriteDng(path, shape);
    Bytes bytes;
    wxString reason;
    EXPECT_TRUE(ReadFileBytes(path, bytes, reason)) << reason;
    return bytes;
}

// As a run asks for it (see ScaledDecodeSize): the half size itself.
TEST(RawHandler, DecodesAtHalfSizeWhenLessIsAskedFor)
{
    DngShape shape;
    shape.width = 128;
    shape.height = 96;
    const Bytes dng = MadeDng(shape);
    // The stream reads straight from `dng` without copying it, so the bytes have to outlive the
    // stream.
    wxMemoryInputStream stream(dng.data(), dng.size());
    wxImage image;
    // The limits are set on the empty image before loading, because the handler reads them from
    // there while it decodes.
    image.SetOption(wxIMAGE_OPTION_MAX_WIDTH, 64);
    image.SetOption(wxIMAGE_OPTION_MAX_HEIGHT, 48);
    ASSERT_TRUE(image.LoadFile(stream, kBitmapTypeRaw));
    EXPECT_EQ(image.GetSize(), wxSize(64, 48));
    // The full size is still reported beside the halved pixels, so a caller can tell how large the
    // source was.
    EXPECT_EQ(image.GetOptionInt(wxIMAGE_OPTION_ORIGINAL_WIDTH), 128);
    EXPECT_EQ(image.GetOptionInt(wxIMAGE_OPTION_ORIGINAL_HEIGHT), 96);
}

TEST(RawHandler, DecodesDeepAtHalfSizeWhenLessIsAskedFor)
{
    DngShape shape;
    shape.width = 128;
    shape.height = 96;
    const Bytes dng = MadeDng(shape);
    DeepImage image;
    ASSERT_EQ(ReadDeep(kBitmapTypeRaw, dng, image, {64, 48}), DeepRead::Read);
    EXPECT_EQ(image.width, 64);
    EXPECT_EQ(image.height, 48);
    EXPECT_EQ(image.bits, 16);
    // Without a size asked for, the same bytes give the full picture. The image is reused on
    // purpose of the check: its 64 x 48 result has to be replaced entirely.
    ASSERT_EQ(ReadDeep(kBitmapTypeRaw, dng, image), DeepRead::Read);
    EXPECT_EQ(image.width, 128);
    EXPECT_EQ(image.height, 96);
}

// A DNG is built on the TIFF format and starts with the same signature, so telling them apart
// takes more than the first bytes. Claiming plain TIFFs would send them to the RAW decoder.
TEST(RawHandler, RecognisesADngButNotAPlainTiff)
{
    TempDir dir;
    WriteTestImage(dir.File("plain.tif"), 64, 48, wxBITMAP_TYPE_TIFF);
    Bytes tiff;
    wxString reason;
    ASSERT_TRUE(ReadFileBytes(dir.File("plain.tif"), tiff, reason));
    const Bytes dng = MadeDng({});
    RawHandler handler;
    wxMemoryInputStream tiffStream(tiff.data(), tiff.size());
    EXPECT_FALSE(handler.CanRead(tiffStream));
    wxMemoryInputStream dngStream(dng.data(), dng.size());
    EXPECT_TRUE(handler.CanRead(dngStream));
}

}  // namespace
