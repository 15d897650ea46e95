// Each copy, read as a colour-managed viewer reads it, must look like its
// source read so: the mean CIEDE2000 difference of their blocks at most 1,
// the 95th percentile at most 3.

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/filename.h>

#include "batch/formats/bitmap_types.h"
#include "batch/base/byte_file.h"
#include "batch/pipeline/rescale_bytes.h"
#include "batch/pipeline/streamed_rescale.h"
#include "tests/batch/colour/colour_sources.h"
#include "tests/batch/colour/colour_viewer.h"
#include "tests/support/external_tools.h"
#include "tests/support/test_images.h"

namespace {

// The three flags only set what the tests expect of a copy and are never passed to the code under
// test. Changing one changes what counts as right, not what is made.
struct OutputFormat {
    wxBitmapType type;
    const char* extension;
    bool describesColours;  // else the copy is sRGB, and a warning says so
    bool writtenInBands = false;  // by the band-by-band path of huge pictures too
    bool keepsDeepSamples = false;  // which that path leaves to the whole-image one
};

// Flags left out at the end of a row are false: WebP states its colours but is not written in
// bands, and BMP has no flag set at all. So a Display P3 source saved as BMP must bring one
// warning, while the same source saved as TIFF must bring none.
const OutputFormat kOutputs[] = {
    {wxBITMAP_TYPE_JPEG, "jpg", true, true},   {wxBITMAP_TYPE_PNG, "png", true, true, true},
    {wxBITMAP_TYPE_TIFF, "tif", true, true, true}, {kBitmapTypeWebp, "webp", true},
    {kBitmapTypeAvif, "avif", true},           {kBitmapTypeHeif, "heic", true},
    {kBitmapTypeJxl, "jxl", true},             {wxBITMAP_TYPE_BMP, "bmp", false},
    {wxBITMAP_TYPE_PNM, "pnm", false, true, true},
};

// Takes the file to be there. ColourKept skips the sources that need it when it is missing, before
// their `make` can call this.
Bytes CmykProfile()
{
    wxFFile file(kCmykProfilePath, "rb");
    Bytes icc(static_cast<size_t>(file.Length()));
    file.Read(icc.data(), icc.size());
    return icc;
}

// The copy the band-by-band path of huge pictures makes, forced for a small
// one; nothing where that path leaves the source to the whole-image one.
std::optional<RescaledBytes> RescaleInBands(const Bytes& source, wxBitmapType output,
                                            const RescaleSettings& settings)
{
    // RescaleStreamed gets the plan and not the source, so `in` has to stay alive until that call
    // returns.
    MemoryByteFile in(source);
    StreamPlan plan;
    RescaledBytes copy;
    const StreamChoice choice =
        PlanStreamedRescale(in, output, settings, 0, plan, copy.reason);
    // A refusal is a failure of the test, with its reason. A choice that is neither Refused nor
    // Streamed is a legitimate answer and comes back as nullopt, so that the caller can decide
    // whether it was expected.
    EXPECT_NE(choice, StreamChoice::Refused) << copy.reason;
    if (choice != StreamChoice::Streamed)
        return std::nullopt;
    MemoryByteFile out;
    // An EXPECT and not an ASSERT, since gtest's ASSERT macros return without a value and cannot
    // be used in a function that returns one.
    EXPECT_EQ(RescaleStreamed(plan, settings, out, copy.warnings, copy.reason),
              FileOutcome::Written)
        << copy.reason;
    // From here the result has the same form as that of RescaleBytes, and the callers put both
    // through the same checks.
    copy.encoded = out.TakeContents();
    return copy;
}

// Counts the warnings instead of telling whether there is one, so that a warning given twice for
// one copy fails a check for 1.
int WarningsSaying(const RescaledBytes& copy, const char* words)
{
    int count = 0;
    for (const wxString& warning : copy.warnings)
        count += warning.Contains(words) ? 1 : 0;
    return count;
}

// The source is a function and not its bytes, so nothing is encoded while the table is set up,
// only when a test asks for it. `scratch` matters to the sources that are made by way of files;
// the others ignore it.
struct SourceKind {
    const char* name;
    const char* extension;
    std::function<Bytes(const wxString& scratch)> make;
    // Also true of sources whose gamut is narrow but whose tone curve is not sRGB's, such as the
    // PNG of gamma 1 and the grey JPEG. The CMYK sources have it false, so no conversion warning
    // is expected of their copies.
    bool wideGamut;  // not sRGB: a copy that cannot say so is converted, with a warning
    bool stripPrivate = false;
    bool deep = false;  // of more than 8 bits a sample
};

// The formats whose huge pictures are read in bands.
bool ReadInBands(const SourceKind& kind)
{
    // Made a std::string because comparing two `const char*` with == would compare addresses, not
    // letters.
    const std::string extension = kind.extension;
    return extension == "jpg" || extension == "png" || extension == "tif";
}

// The order matters: ConvertColoursToSrgb takes the entries at positions 0 and 4, so a row put in
// before them changes what that test covers. The names matter too: each becomes part of a test's
// name, so it must be unique and hold only letters, digits or underscores, and one that begins
// with "Cmyk" marks a source that needs the CMYK profile.
const SourceKind kSources[] = {
    {"DisplayP3Jpeg", "jpg",
     [](const wxString&) { return JpegOf(RampSamples(), 3, TestProfile(TestSpace::DisplayP3)); },
     true},
    {"AdobeRgbJpeg", "jpg",
     [](const wxString&) { return JpegOf(RampSamples(), 3, TestProfile(TestSpace::AdobeRgb)); },
     true},
    {"DisplayP3PngWithoutPrivateDetails", "png",
     [](const wxString&) { return PngOf(RampSamples(), TestProfile(TestSpace::DisplayP3)); },
     true, true},
    {"ProPhotoPng", "png",
     [](const wxString&) { return PngOf(RampSamples(), TestProfile(TestSpace::ProPhoto)); },
     true},
    {"NclxDisplayP3Avif8", "avif",
     [](const wxString& scratch) { return NclxAvifOf(RampSamples(), 8, scratch); }, true},
    {"NclxDisplayP3Avif10", "avif",
     [](const wxString& scratch) { return NclxAvifOf(RampSamples(), 10, scratch); }, true},
    {"NclxDisplayP3Heic8", "heic", [](const wxString&) { return NclxHeicOf(RampSamples(), 8); },
     true},
    {"NclxDisplayP3Heic10", "heic", [](const wxString&) { return NclxHeicOf(RampSamples(), 10); },
     true},
    {"MonochromeAvifOfBt709Transfer", "avif",
     [](const wxString& scratch) { return AvifOf(RampSamples(true), "400", "1/1/6", scratch); },
     true},
    {"MonochromeHeic", "heic", [](const wxString&) { return MonochromeHeicOf(RampSamples(true), 13); },
     false},
    {"MonochromeHeic10OfBt709Transfer", "heic",
     [](const wxString&) { return MonochromeHeicOf(RampSamples(true), 1, 10); }, true},
    {"ProPhotoTiff16", "tif",
     [](const wxString&) { return DeepTiffOf(RampSamples(), 3, TestProfile(TestSpace::ProPhoto)); },
     true, false, true},
    {"CmykJpegWithProfile", "jpg", [](const wxString&) { return CmykJpegOf(CmykProfile()); },
     false},
    {"CmykTiffWithProfile", "tif", [](const wxString&) { return CmykTiffOf(CmykProfile()); },
     false},
    {"CmykTiff16WithProfile", "tif",
     [](const wxString&) { return CmykTiffOf(CmykProfile(), false, 16); }, false, false, true},
    {"UntaggedCmykTiff16", "tif", [](const wxString&) { return CmykTiffOf({}, false, 16); },
     false, false, true},
    {"CmykTiffWithProfileInTiles", "tif",
     [](const wxString&) { return CmykTiffOf(CmykProfile(), true); }, false},
    {"UntaggedCmykJpeg", "jpg", [](const wxString&) { return CmykJpegOf({}); }, false},
    {"UntaggedCmykTiff", "tif", [](const wxString&) { return CmykTiffOf({}); }, false},
    {"PngOfGammaOne", "png", [](const wxString&) { return PngOf(RampSamples(), {}, 1.0); },
     true},
    {"PngOfGammaOneOver18", "png",
     [](const wxString&) { return PngOf(RampSamples(), {}, 1 / 1.8); }, true},
    {"GreyJpegWithGreyProfile", "jpg",
     [](const wxString&) { return JpegOf(RampSamples(true), 1, TestProfile(TestSpace::Grey)); },
     true},
};

// A failed ASSERT leaves only this function: the test is marked as failed but goes on after the
// call. The function must return void for the macro to compile.
void WriteFile(const wxString& path, const Bytes& bytes)
{
    wxFFile file(path, "wb");
    ASSERT_TRUE(file.IsOpened() && file.Write(bytes.data(), bytes.size()) == bytes.size())
        << path;
}

class ColourKept : public testing::TestWithParam<SourceKind> {};

// The source is viewed once at full size, and each copy is held against that view. CompareBlocks
// compares averages over a grid, so the halved copy need not be scaled back up.
TEST_P(ColourKept, EveryCopyLooksLikeItsSource)
{
    SKIP_WITHOUT_EXTERNAL_TOOLS();
    const SourceKind& kind = GetParam();
    // rfind with position 0 tests for a prefix. "CmykTiffWithProfile" is skipped without the
    // profile, but "UntaggedCmykTiff" still runs, as it embeds none.
    if (std::string(kind.name).rfind("Cmyk", 0) == 0 && !wxFileExists(kCmykProfilePath))
        GTEST_SKIP() << "no CMYK profile at " << kCmykProfilePath;
    TempDir dir;
    const Bytes source = kind.make(dir.Path());
    ASSERT_FALSE(source.empty());
    const wxString sourcePath = dir.File(wxString("source.") + kind.extension);
    WriteFile(sourcePath, source);
    const ViewedPicture original = ViewFile(sourcePath, dir.Path());

    RescaleSettings settings;
    // Half of each side: the 64 by 48 source gives a copy 32 wide, which is checked below before
    // any colours are compared.
    settings.size = {50, 50, SizeMode::Percentage, Fit::Stretch, false};
    // With private details stripped, the colour checks stay as strict, so what describes the
    // colours must survive the stripping.
    settings.stripPrivate = kind.stripPrivate;
    settings.quality = 95;
    for (const OutputFormat& output : kOutputs) {
        SCOPED_TRACE(output.extension);
        RescaledBytes whole;
        ASSERT_EQ(RescaleBytes(source, output.type, settings, whole), FileOutcome::Written)
            << whole.reason;
        std::vector<std::pair<const char*, RescaledBytes>> copies{{"whole", whole}};
        const std::optional<RescaledBytes> banded = RescaleInBands(source, output.type, settings);
        // The banded copy must exist exactly where it is expected, so a silent fall back to the
        // whole-image path fails too. The 16-bit ProPhoto TIFF is expected in bands as a JPEG,
        // which does not keep deep samples, but not as a PNG or TIFF, which do. An AVIF source is
        // never expected in bands.
        EXPECT_EQ(banded.has_value(), ReadInBands(kind) && output.writtenInBands &&
                                          !(kind.deep && output.keepsDeepSamples));
        if (banded)
            copies.emplace_back("in bands", *banded);
        for (const auto& [path, copy] : copies) {
            SCOPED_TRACE(path);
            // The whole and the banded copy use the same path in turn, so each has to be viewed
            // before the next is written.
            const wxString copyPath = dir.File(wxString("copy.") + output.extension);
            WriteFile(copyPath, copy.encoded);
            const ViewedPicture viewed = ViewFile(copyPath, dir.Path());
            ASSERT_EQ(viewed.width, kSourceWidth / 2);
            const Difference difference = CompareBlocks(original, viewed);
            EXPECT_LE(difference.mean, 1.0);
            EXPECT_LE(difference.percentile95, 3.0);
            // Exactly one warning when a source that is not sRGB goes to a format that cannot say
            // so, as Display P3 to PNM, and none otherwise, as Display P3 to PNG or CMYK to BMP.
            const bool converted = kind.wideGamut && !output.describesColours;
            EXPECT_EQ(WarningsSaying(copy, "converted to sRGB"), converted ? 1 : 0);
        }
    }
}

// One conversion of a grey source and what must be read back from its copy. `source` picks one of
// the two pictures the test makes beforehand.
struct GreyCopyRow {
    const char* source;  // "jpg": 8 bits, "tif": 16
    wxBitmapType type;
    const char* extension;
    bool toSrgb;
    int channels;      // as the format's own library reads the copy
    bool greyProfile;  // the source's own; else none
};

// A grey picture with a grey profile stays one channel with that profile
// where the format has grey, as the formats' own libraries read the copy
// (libpng itself for PNG), whole and in bands; converted to sRGB it stays
// grey, without one.
TEST(GreyWithAGreyProfile, StaysOneChannelWithItsProfile)
{
    SKIP_WITHOUT_EXTERNAL_TOOLS();
    // heif-convert writes every HEIC as RGB (its chroma is read back in
    // the chroma tests); the viewer shows the first channel of one with a
    // grey profile.
    const GreyCopyRow rows[] = {
        {"jpg", wxBITMAP_TYPE_JPEG, "jpg", false, 1, true},
        {"jpg", wxBITMAP_TYPE_PNG, "png", false, 1, true},
        {"jpg", wxBITMAP_TYPE_PNG, "png", true, 1, false},
        {"jpg", kBitmapTypeAvif, "avif", false, 1, true},
        {"jpg", kBitmapTypeHeif, "heic", false, 1, true},
        {"jpg", wxBITMAP_TYPE_TIFF, "tif", false, 1, true},
        {"tif", wxBITMAP_TYPE_TIFF, "tif", false, 1, true},
        {"tif", wxBITMAP_TYPE_PNG, "png", false, 1, true},
    };
    TempDir dir;
    // Made once and used both for embedding and for comparing. An ICC header holds the time of
    // creation, so a second call could give other bytes and fail the comparison below.
    const Bytes profile = TestProfile(TestSpace::Grey);
    const Bytes jpeg = JpegOf(RampSamples(true), 1, profile);
    const Bytes tiff = DeepTiffOf(RampSamples(true), 1, profile);
    for (const GreyCopyRow& row : rows) {
        SCOPED_TRACE(wxString(row.source) + " to " + row.extension +
                     (row.toSrgb ? ", to sRGB" : ""));
        const Bytes& source = std::string(row.source) == "jpg" ? jpeg : tiff;
        // The quality keeps its default, as this test looks at channels, profile and warnings and
        // does not compare colours.
        RescaleSettings settings;
        settings.size = {50, 50, SizeMode::Percentage, Fit::Stretch, false};
        settings.toSrgb = row.toSrgb;
        RescaledBytes whole;
        ASSERT_EQ(RescaleBytes(source, row.type, settings, whole), FileOutcome::Written)
            << whole.reason;
        std::vector<std::pair<const char*, RescaledBytes>> copies{{"whole", whole}};
        // A missing banded copy is no failure here, as with the AVIF and HEIC rows; ColourKept
        // checks where one has to exist.
        if (std::optional<RescaledBytes> banded = RescaleInBands(source, row.type, settings))
            copies.emplace_back("in bands", *banded);
        for (const auto& [path, copy] : copies) {
            SCOPED_TRACE(path);
            const wxString copyPath = dir.File(wxString("copy.") + row.extension);
            WriteFile(copyPath, copy.encoded);
            const ViewedPicture viewed = ViewFile(copyPath, dir.Path());
            EXPECT_EQ(viewed.channels, row.channels);
            if (row.greyProfile) {
                // Compared byte for byte: a profile rebuilt with the same meaning would fail as
                // well.
                EXPECT_EQ(viewed.icc, profile);
            } else {
                EXPECT_TRUE(viewed.icc.empty());
            }
            // The message after << is evaluated only when the check fails, so front() is not
            // called on an empty list.
            EXPECT_TRUE(copy.warnings.empty()) << copy.warnings.front();
        }
    }
}

// The copies carry no profile and are therefore viewed as sRGB, yet must match the source viewed
// through its own colours. That holds only if the samples themselves were converted.
TEST(ConvertColoursToSrgb, LeavesEveryCopyLookingAlikeWithoutAProfile)
{
    SKIP_WITHOUT_EXTERNAL_TOOLS();
    TempDir dir;
    RescaleSettings settings;
    settings.size = {50, 50, SizeMode::Percentage, Fit::Stretch, false};
    settings.quality = 95;
    settings.toSrgb = true;
    // One source that states Display P3 by an ICC profile, and one that does so by CICP numbers
    // alone.
    for (const SourceKind& kind : {kSources[0], kSources[4]}) {
        SCOPED_TRACE(kind.name);
        const Bytes source = kind.make(dir.Path());
        const wxString sourcePath = dir.File(wxString("source.") + kind.extension);
        WriteFile(sourcePath, source);
        const ViewedPicture original = ViewFile(sourcePath, dir.Path());
        for (const OutputFormat& output : kOutputs) {
            SCOPED_TRACE(output.extension);
            RescaledBytes copy;
            ASSERT_EQ(RescaleBytes(source, output.type, settings, copy), FileOutcome::Written);
            // A conversion that was asked for is not to be warned of, even for BMP and PNM, which
            // bring a warning in ColourKept.
            EXPECT_TRUE(copy.warnings.empty()) << copy.warnings.front();
            const wxString copyPath = dir.File(wxString("copy.") + output.extension);
            WriteFile(copyPath, copy.encoded);
            EXPECT_EQ(ExifTag(copyPath, "ProfileDescription"), "");
            const Difference difference = CompareBlocks(original, ViewFile(copyPath, dir.Path()));
            EXPECT_LE(difference.mean, 1.0);
            EXPECT_LE(difference.percentile95, 3.0);
        }
    }
}

TEST(HighDynamicRange, IsKeptWhereItCanBeStatedAndMappedToAStandardOneElsewhere)
{
    SKIP_WITHOUT_EXTERNAL_TOOLS();
    TempDir dir;
    const Bytes ramps = RampSamples();
    const Bytes source = PqAvifOf(ramps, dir.Path());
    ASSERT_FALSE(source.empty());
    // What the picture shows on a standard display.
    ViewedPicture shown;
    // Built by hand from the ramps the PQ picture was made of, since ViewFile makes no profile for
    // the PQ transfer. It has no profile, so it is compared as sRGB; its channel count is left at
    // the default, which has to fit the three samples a pixel of the ramps.
    shown.width = kSourceWidth;
    shown.height = kSourceHeight;
    shown.samples = ramps;

    RescaleSettings settings;
    settings.size = {50, 50, SizeMode::Percentage, Fit::Stretch, false};
    settings.quality = 95;
    // `mapped` tells which check applies: a mapped copy must look like `shown` and bring one
    // warning, the others must still state PQ and bring none.
    const struct {
        wxBitmapType type;
        const char* name;
        bool mapped;
    } outputs[] = {{wxBITMAP_TYPE_JPEG, "copy.jpg", true},
                   {kBitmapTypeWebp, "copy.webp", true},
                   {wxBITMAP_TYPE_BMP, "copy.bmp", true},
                   {wxBITMAP_TYPE_TIFF, "copy.tif", true},
                   {kBitmapTypeAvif, "copy.avif", false},
                   {kBitmapTypeJxl, "copy.jxl", false}};
    for (const auto& output : outputs) {
        SCOPED_TRACE(output.name);
        RescaledBytes copy;
        ASSERT_EQ(RescaleBytes(source, output.type, settings, copy), FileOutcome::Written);
        const wxString path = dir.File(output.name);
        WriteFile(path, copy.encoded);
        int warnings = 0;
        for (const wxString& warning : copy.warnings)
            warnings += warning.Contains("high dynamic range") ? 1 : 0;
        EXPECT_EQ(warnings, output.mapped ? 1 : 0);
        if (output.mapped) {
            const Difference difference = CompareBlocks(shown, ViewFile(path, dir.Path()));
            EXPECT_LE(difference.mean, 1.0);
            EXPECT_LE(difference.percentile95, 3.0);
        } else if (output.type == kBitmapTypeAvif) {
            // The CICP numbers of the source must come through: 16 is the PQ transfer and 9 the
            // BT.2020 primaries.
            EXPECT_EQ(ExifTag(path, "TransferCharacteristics"), "16");
            EXPECT_EQ(ExifTag(path, "ColorPrimaries"), "9");
        } else {
            // Looks only at the last line that jxlinfo prints, so the check depends on the tool
            // naming the transfer there.
            EXPECT_TRUE(RunTool({"jxlinfo", path}).back().Contains("PQ"));
        }
    }
}

// Makes one test for each row of kSources, named after the row instead of its index, so a failure
// names its source.
INSTANTIATE_TEST_SUITE_P(Sources, ColourKept, testing::ValuesIn(kSources),
                         [](const testing::TestParamInfo<SourceKind>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
