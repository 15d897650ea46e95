/*
 * Checks what a rescaled copy keeps of its source's metadata: camera and caption tags, colour
 * profile, resolution, orientation and thumbnail. Most tests write a small picture with the
 * toolkit, add tags with exiftool where they need them, halve it through the batch code and read
 * the copy back. Others run a whole folder to see the warning for a damaged block, call the
 * metadata writer directly on bytes it can't use, or ask for private details to be removed. Source
 * tags are often asserted before the run, so that a failed setup isn't mistaken for lost metadata.
 */
#include <gtest/gtest.h>

#include <wx/filename.h>

#include "batch/metadata/photo_metadata.h"
#include "batch/run/batch_run.h"
#include "batch/run/file_bytes.h"
#include "tests/support/external_tools.h"
#include "tests/support/one_file.h"
#include "tests/support/run_record.h"
#include "tests/support/test_images.h"

namespace {

// A minimal ICC profile: the 128-byte header (its size first, "acsp" at 36)
// and an empty tag table.
std::string MakeIccProfile()
{
    // 128 bytes of header and a four-byte tag count, which stays zero.
    std::string profile(132, '\0');
    // The size is a big-endian 32-bit number; 132 fits its lowest byte, so the three before it
    // stay zero. A longer profile of 256 bytes or more would need them too.
    profile[3] = static_cast<char>(132);
    // Each replacement swaps four characters for four, so the length stays equal to the size
    // declared above.
    profile.replace(4, 4, "tskv");
    profile[8] = 2;
    profile[9] = 0x10;
    profile.replace(12, 4, "mntr");
    profile.replace(16, 4, "RGB ");
    profile.replace(20, 4, "XYZ ");
    profile.replace(36, 4, "acsp");
    return profile;
}

std::string ReadAll(const wxString& path)
{
    Bytes bytes;
    wxString reason;
    // ASSERT can't be used in a function that returns a value, so a failed read is recorded and
    // the test goes on with whatever bytes there are.
    EXPECT_TRUE(ReadFileBytes(path, bytes, reason)) << path << ": " << reason;
    return std::string(bytes.begin(), bytes.end());
}

// The ICC profile embedded in a file, as exiftool extracts it.
std::string ExtractedProfile(const wxString& path)
{
    const wxFileName name(path);
    // This must match the pattern given to exiftool below, where %d is the folder and %f the name
    // without its extension: photo.jpg gives photo-extracted.icc beside it. Exiftool doesn't
    // overwrite a file that exists, so extracting twice for the same folder and base name would
    // return the first result.
    const wxString extracted = wxFileName(name.GetPath(), name.GetName() + "-extracted.icc").GetFullPath();
    RunExiftool({"-q", "-b", "-ICC_Profile", "-w", "%d%f-extracted.icc", path});
    // Without a profile no file is written, and the empty string then fails the comparison with
    // the expected profile.
    return wxFileExists(extracted) ? ReadAll(extracted) : std::string();
}

void WriteWithResolution(const wxString& path, wxBitmapType type, int dpi)
{
    wxImage image = MakeTestImage(64, 48);
    image.SetOption(wxIMAGE_OPTION_RESOLUTIONUNIT, wxIMAGE_RESOLUTION_INCHES);
    image.SetOption(wxIMAGE_OPTION_RESOLUTIONX, dpi);
    image.SetOption(wxIMAGE_OPTION_RESOLUTIONY, dpi);
    ASSERT_TRUE(image.SaveFile(path, type));
}

class MetadataTest : public testing::Test {
protected:
    void SetUp() override
    {
        in = dir.MakeSubdir("in");
        out = dir.MakeSubdir("out");
        // Kept beside the source folder, not in it, so that a run over the whole folder doesn't
        // take it for an input.
        WriteBytes(dir.File("profile.icc"), MakeIccProfile());
    }
    wxString In(const wxString& name) const { return wxFileName(in, name).GetFullPath(); }
    wxString Out(const wxString& name) const { return wxFileName(out, name).GetFullPath(); }

    // Every picture is halved, so 64x48 is expected back as 32x24.
    FileOutcome Rescale(const wxString& name, wxString& problem)
    {
        return RescaleOne(In(name), BatchRequest{in, out, 50, 50, SizeMode::Percentage}, problem);
    }

    TempDir dir;
    wxString in, out;
};

}  // namespace

TEST_F(MetadataTest, JpegKeepsExifIptcXmpAndProfileWhileDimensionsChange)
{
    SKIP_WITHOUT_EXTERNAL_TOOLS();
    WriteWithResolution(In("photo.jpg"), wxBITMAP_TYPE_JPEG, 300);
    // The EXIF dimensions are set to the source's real size, so that a copy which merely carried
    // them over would show 64x48 instead of 32x24.
    RunExiftool({"-q", "-overwrite_original", "-Model=Toskavel Test Cam",
                 "-DateTimeOriginal=2021:06:05 04:03:02", "-ExifImageWidth=64",
                 "-ExifImageHeight=48", "-XMP-dc:Title=Harbour at dawn", "-IPTC:Keywords=harbour",
                 "-ICC_Profile<=" + dir.File("profile.icc"), In("photo.jpg")});
    ASSERT_EQ(ExifTag(In("photo.jpg"), "Model"), "Toskavel Test Cam");

    wxString problem;
    ASSERT_EQ(Rescale("photo.jpg", problem), FileOutcome::Written) << problem;
    EXPECT_TRUE(problem.empty()) << problem;

    const wxString result = Out("photo.jpg");
    EXPECT_EQ(ReadImageSize(result), wxSize(32, 24));
    EXPECT_EQ(ExifTag(result, "Model"), "Toskavel Test Cam");
    EXPECT_EQ(ExifTag(result, "DateTimeOriginal"), "2021:06:05 04:03:02");
    EXPECT_EQ(ExifTag(result, "ExifImageWidth"), "32");
    EXPECT_EQ(ExifTag(result, "ExifImageHeight"), "24");
    EXPECT_EQ(ExifTag(result, "XMP-dc:Title"), "Harbour at dawn");
    EXPECT_EQ(ExifTag(result, "IPTC:Keywords"), "harbour");
    // Compared byte for byte, so a profile that was rewritten on the way would fail as well as a
    // missing one.
    EXPECT_EQ(ExtractedProfile(result), MakeIccProfile());
}

TEST_F(MetadataTest, PngAndTiffKeepTheirColourProfile)
{
    SKIP_WITHOUT_EXTERNAL_TOOLS();
    const struct {
        const char* name;
        wxBitmapType type;
    } cases[] = {{"drawing.png", wxBITMAP_TYPE_PNG}, {"scan.tif", wxBITMAP_TYPE_TIFF}};
    for (const auto& c : cases) {
        WriteTestImage(In(c.name), 64, 48, c.type);
        RunExiftool({"-q", "-overwrite_original", "-ICC_Profile<=" + dir.File("profile.icc"),
                     In(c.name)});
        // Makes sure that the profile really got into the source; otherwise its absence from the
        // copy would say nothing about the rescaling.
        ASSERT_EQ(ExtractedProfile(In(c.name)), MakeIccProfile()) << c.name;

        wxString problem;
        ASSERT_EQ(Rescale(c.name, problem), FileOutcome::Written) << problem;
        EXPECT_TRUE(problem.empty()) << problem;
        EXPECT_EQ(ReadImageSize(Out(c.name)), wxSize(32, 24)) << c.name;
        EXPECT_EQ(ExtractedProfile(Out(c.name)), MakeIccProfile()) << c.name;
    }
}

TEST_F(MetadataTest, ResolutionIsKept)
{
    const struct {
        const char* name;
        wxBitmapType type;
    } cases[] = {{"a.jpg", wxBITMAP_TYPE_JPEG}, {"a.png", wxBITMAP_TYPE_PNG},
                 {"a.tif", wxBITMAP_TYPE_TIFF}, {"a.bmp", wxBITMAP_TYPE_BMP}};
    for (const auto& c : cases) {
        WriteWithResolution(In(c.name), c.type, 300);
        wxString problem;
        ASSERT_EQ(Rescale(c.name, problem), FileOutcome::Written) << problem;

        wxImage result;
        ASSERT_TRUE(result.LoadFile(Out(c.name)));
        // BMP stores dots per metre: 300 per inch comes back as 118 per centimetre.
        const bool metric = result.GetOptionInt(wxIMAGE_OPTION_RESOLUTIONUNIT) == wxIMAGE_RESOLUTION_CM;
        // 300 / 2.54 is 118.1. The margin of 1 below allows for rounding between the units.
        const int expected = metric ? 118 : 300;
        EXPECT_NEAR(result.GetOptionInt(wxIMAGE_OPTION_RESOLUTIONX), expected, 1) << c.name;
        EXPECT_NEAR(result.GetOptionInt(wxIMAGE_OPTION_RESOLUTIONY), expected, 1) << c.name;
    }
}

TEST_F(MetadataTest, TurnedPhotoGetsAnUprightThumbnail)
{
    SKIP_WITHOUT_EXTERNAL_TOOLS();
    WriteTestImage(In("phone.jpg"), 64, 32, wxBITMAP_TYPE_JPEG);
    WriteTestImage(dir.File("thumb.jpg"), 32, 16, wxBITMAP_TYPE_JPEG);
    // With -n the orientation is given as its number; 6 means that the picture is shown after a
    // quarter turn clockwise. The thumbnail is stored lying down, like the photo itself.
    RunExiftool({"-q", "-overwrite_original", "-n", "-Orientation=6",
                 "-ThumbnailImage<=" + dir.File("thumb.jpg"), In("phone.jpg")});

    wxString problem;
    ASSERT_EQ(Rescale("phone.jpg", problem), FileOutcome::Written) << problem;
    // Stored as 64x32, the photo is seen as 32x64, and half of that is 16x32.
    EXPECT_EQ(ReadImageSize(Out("phone.jpg")), wxSize(16, 32));
    RunExiftool({"-q", "-b", "-ThumbnailImage", "-w", "%d%f-thumb.jpg", Out("phone.jpg")});
    // The pattern above puts the extracted thumbnail next to the copy. The one put in was 32x16,
    // so only a turned one is taller than it is wide.
    const wxSize thumbnail = ReadImageSize(Out("phone-thumb.jpg"));
    EXPECT_GT(thumbnail.y, thumbnail.x) << "the thumbnail still lies on its side";
}

TEST_F(MetadataTest, DamagedMetadataIsLeftOutWithAWarningNamingTheFile)
{
    WriteTestImage(In("damaged.jpg"), 64, 48, wxBITMAP_TYPE_JPEG);
    // An EXIF block whose TIFF header has no valid byte order, put right
    // after the start marker: the pixels are fine, the metadata is not.
    std::string bytes = ReadAll(In("damaged.jpg"));
    // A TIFF header starts with "II" or "MM"; "ZZ" is neither, so the block can't be parsed.
    const std::string exif = std::string("Exif\0\0", 6) + "ZZ*" + std::string(29, '\0');
    // The segment's length counts its own two bytes but not the marker: 38 bytes of data give 40.
    // The high byte is fixed at zero, so the block must stay below 254 bytes.
    const std::string segment = std::string("\xff\xe1", 2) + static_cast<char>(0) +
                                static_cast<char>(exif.size() + 2) + exif;
    bytes.insert(2, segment);
    WriteBytes(In("damaged.jpg"), bytes);
    // A second, sound file shows that the damage neither stops the run nor draws a warning for the
    // wrong file.
    WriteTestImage(In("fine.png"), 20, 20, wxBITMAP_TYPE_PNG);

    RunRecord observer;
    // A whole run is used here because its observer keeps warnings apart from problems: the
    // damaged file must count as written, with a warning only.
    const BatchResult result =
        RunBatch(BatchRequest{in, out, 50, 50, SizeMode::Percentage}, observer);
    EXPECT_EQ(result.written, 2u);
    EXPECT_TRUE(observer.problems.empty());
    // This has to be an ASSERT, since the next lines read the first warning.
    ASSERT_EQ(observer.warnings.size(), 1u);
    EXPECT_TRUE(observer.warnings[0].Contains("damaged.jpg")) << observer.warnings[0];
    EXPECT_TRUE(observer.warnings[0].Contains("metadata")) << observer.warnings[0];
    EXPECT_EQ(ReadImageSize(Out("damaged.jpg")), wxSize(32, 24));
}

TEST(PhotoMetadata, UnwritableOutputIsRefusedAndLeftUnchanged)
{
    PhotoMetadata metadata;
    metadata.comment = "kept";
    // A JPEG start marker and nothing a JPEG needs after it.
    Bytes encoded = {0xff, 0xd8, 0xff, 0xe0, 0x00};
    // The writer changes the buffer in place, so a copy is taken first to prove that a refusal
    // leaves it alone.
    const Bytes before = encoded;
    wxString reason;
    EXPECT_FALSE(WritePhotoMetadata(encoded, kAllMetadata, metadata, wxSize(10, 10), reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(encoded, before);
}

TEST_F(MetadataTest, RemovingPrivateDetailsKeepsWhatDescribesThePicture)
{
    SKIP_WITHOUT_EXTERNAL_TOOLS();
    WriteWithResolution(In("photo.jpg"), wxBITMAP_TYPE_JPEG, 300);
    // A thumbnail for IFD1, so that its removal shows.
    WriteTestImage(dir.File("thumb.jpg"), 16, 12, wxBITMAP_TYPE_JPEG);
    // The location and the serial number are stored in more than one of EXIF, XMP and IPTC, so
    // that clearing a single block isn't enough to pass. The # after Orientation gives that one
    // tag as a number.
    RunExiftool({"-q", "-overwrite_original", "-Make=Toskavel", "-Model=Toskavel Test Cam",
                 "-GPSLatitude=48.8584", "-GPSLatitudeRef=N", "-GPSLongitude=2.2945",
                 "-GPSLongitudeRef=E", "-SerialNumber=SN123456", "-LensSerialNumber=LS98765",
                 "-OwnerName=Jane Owner", "-XMP-exif:GPSLatitude=48.8584 N",
                 "-XMP-aux:SerialNumber=SN123456", "-XMP-photoshop:City=Paris",
                 "-IPTC:City=Paris", "-Copyright=(c) Jane Owner", "-Artist=Jane Owner",
                 "-ExifImageWidth=64", "-ExifImageHeight=48", "-Orientation#=1",
                 "-ThumbnailImage<=" + dir.File("thumb.jpg"),
                 "-ICC_Profile<=" + dir.File("profile.icc"), In("photo.jpg")});
    // Without these checks, tags that were never written would pass as removed.
    ASSERT_EQ(ExifTag(In("photo.jpg"), "GPS:GPSLatitude"), "48.8584");
    ASSERT_EQ(ExifTag(In("photo.jpg"), "SerialNumber"), "SN123456");
    ASSERT_NE(ExifTag(In("photo.jpg"), "ThumbnailLength"), "");

    BatchRequest request{in, out, 50, 50, SizeMode::Percentage};
    request.stripPrivate = true;
    wxString problem;
    ASSERT_EQ(RescaleOne(In("photo.jpg"), request, problem), FileOutcome::Written) << problem;
    EXPECT_TRUE(problem.empty()) << problem;

    const wxString result = Out("photo.jpg");
    // The group prefixes matter: a bare SerialNumber could be answered from either EXIF or XMP and
    // wouldn't say which one was left.
    for (const char* gone : {"GPS:GPSLatitude", "GPS:GPSLongitude", "EXIF:SerialNumber",
                             "EXIF:LensSerialNumber", "EXIF:OwnerName", "XMP-exif:GPSLatitude",
                             "XMP-aux:SerialNumber", "XMP-photoshop:City", "IPTC:City",
                             "ThumbnailLength"})
        EXPECT_EQ(ExifTag(result, gone), "") << gone << " is still there";
    const struct {
        const char* tag;
        const char* value;
    } kept[] = {{"Make", "Toskavel"},
                {"Model", "Toskavel Test Cam"},
                {"Copyright", "(c) Jane Owner"},
                {"Artist", "Jane Owner"},
                {"ExifImageWidth", "32"},
                {"XResolution", "300"}};
    for (const auto& k : kept)
        EXPECT_EQ(ExifTag(result, k.tag), k.value) << k.tag;
    EXPECT_EQ(ExtractedProfile(result), MakeIccProfile());
}
