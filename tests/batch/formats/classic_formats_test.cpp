/*
 * Checks how the batch tool reads older picture formats and what a whole run makes of them. PNM
 * files are built byte by byte and given straight to their handler, TIFF pages are encoded in
 * memory and read back through the toolkit, and a JPEG's frame header is patched to claim 12-bit
 * samples. The last tests send real files in a temporary folder through RescaleFile. Those made by
 * ImageMagick are skipped where the external tools are missing, while the 12-bit JPEG is built in
 * memory and needs none.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/imagtiff.h>
#include <wx/mstream.h>

#include "batch/base/captured_log.h"
#include "batch/formats/jpeg/jpeg_precision.h"
#include "batch/formats/pnm/pnm_handler.h"
#include "batch/formats/tiff/tiff_pages.h"
#include "batch/run/file_rescale.h"
#include "tests/support/external_tools.h"
#include "tests/support/test_images.h"

namespace {

// Sample values as a raw file stores them: one byte each up to 255, two
// (most significant first) above.
std::string Raw(const std::vector<unsigned>& samples, bool wide)
{
    // The caller chooses wide, which must agree with the largest value in the file's header. With
    // wide set, 25700 (0x6464) becomes the bytes 64 64 and 512 becomes 02 00, in hexadecimal.
    std::string bytes;
    for (unsigned sample : samples) {
        if (wide)
            bytes += static_cast<char>(sample >> 8);
        bytes += static_cast<char>(sample & 0xFF);
    }
    return bytes;
}

const Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255};

// Loads bytes through PnmHandler alone; false when it refuses them.
bool LoadPnm(const std::string& bytes, wxImage& image, wxString& error)
{
    // When CanRead refuses, error stays as the caller left it, so a test that expects a logged
    // reason also proves that the signature was accepted.
    PnmHandler handler;
    wxMemoryInputStream canRead(bytes.data(), bytes.size());
    if (!handler.CanRead(canRead))
        return false;
    // A second stream over the same bytes, so that loading starts at the first byte whatever the
    // check has consumed.
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    // Must exist before LoadFile, since the handler gives its reason through the log.
    CapturedLog log;
    const bool loaded = handler.LoadFile(&image, stream);
    error = log.LastError();
    return loaded && image.IsOk();
}

Bytes EightBitJpeg()
{
    wxMemoryOutputStream written;
    EXPECT_TRUE(MakeTestImage(16, 8).SaveFile(written, wxBITMAP_TYPE_JPEG));
    Bytes jpeg(written.GetLength());
    written.CopyTo(jpeg.data(), jpeg.size());
    return jpeg;
}

// The same picture as an extended-sequential JPEG of 12-bit samples (its
// tables and scan are as valid at 12 bits as at 8), as some medical and
// scientific cameras write them.
Bytes AsTwelveBitJpeg(Bytes jpeg)
{
    // Starts after the two-byte start-of-image marker. A baseline frame header is FF C0, two
    // length bytes and then the precision, hence at + 4, and the loop bound keeps that byte inside
    // the data. C1 marks an extended-sequential frame, needed because baseline allows 8 bits only.
    // Without an FF C0 the bytes come back unchanged.
    for (size_t at = 2; at + 4 < jpeg.size(); ++at)
        if (jpeg[at] == 0xFF && jpeg[at + 1] == 0xC0) {
            jpeg[at + 1] = 0xC1;
            jpeg[at + 4] = 12;
            break;
        }
    return jpeg;
}

// One file and the picture it must give. pixels lists chosen spots, which are compared with a
// tolerance of 0, so the rounding of a scaled sample matters.
struct PnmCase {
    const char* what;
    std::string file;
    wxSize size;
    std::vector<std::pair<wxPoint, Rgb>> pixels;
    int bits;  // as the bits-per-sample option tells it
};

}  // namespace

TEST(PnmHandler, ReadsEveryKindAndDepthScaledToEightBits)
{
    // A sample becomes sample * 255 / largest, rounded: 32768 of 65535 is 127.502 and gives 128, 8
    // of 15 gives 136. One above the largest counts as the largest, so 20 of 15 gives 255. The
    // expected bits are the fewest that hold the largest value: 4 for 15, 10 for 1023. In bitmaps
    // 1 is black, and plain digits may touch, as each pixel is one digit. The raw row A0 40 is
    // 1010 0000 01, so pixel 8 is white and pixel 9 black.
    const PnmCase cases[] = {
        {"16-bit PPM",
         "P6\n2 2\n65535\n" + Raw({65535, 0, 0, 0, 65535, 0, 0, 0, 65535, 32768, 25700, 257}, true),
         {2, 2},
         {{{0, 0}, {255, 0, 0}}, {{1, 0}, {0, 255, 0}}, {{0, 1}, {0, 0, 255}},
          {{1, 1}, {128, 100, 1}}},
         16},
        {"16-bit PGM", "P5 2 1 65535 " + Raw({65535, 32896}, true), {2, 1},
         {{{0, 0}, kWhite}, {{1, 0}, {128, 128, 128}}}, 16},
        {"10-bit PGM", "P5\n1 1\n1023\n" + Raw({512}, true), {1, 1}, {{{0, 0}, {128, 128, 128}}},
         10},
        {"PPM of largest value 15", "P6\n3 1\n15\n" + Raw({15, 8, 1, 0, 0, 0, 20, 15, 7}, false),
         {3, 1},
         {{{0, 0}, {255, 136, 17}}, {{1, 0}, kBlack}, {{2, 0}, {255, 255, 119}}},
         4},
        {"8-bit PPM with comments in its header",
         "P6 # from a scanner\n# size:\n1 1 # one pixel\n255\n" + Raw({10, 20, 30}, false),
         {1, 1}, {{{0, 0}, {10, 20, 30}}}, 8},
        {"plain 16-bit PPM", "P3\n2 1\n65535\n65535 0 0\n# a comment\n0 0 32768\n", {2, 1},
         {{{0, 0}, {255, 0, 0}}, {{1, 0}, {0, 0, 128}}}, 16},
        {"plain PGM of largest value 15", "P2 2 1 15 15 5", {2, 1},
         {{{0, 0}, kWhite}, {{1, 0}, {85, 85, 85}}}, 4},
        {"plain PBM", "P1\n4 2\n1 0 1 0\n0 1 0 1\n", {4, 2},
         {{{0, 0}, kBlack}, {{1, 0}, kWhite}, {{0, 1}, kWhite}, {{3, 1}, kBlack}}, 1},
        {"plain PBM without spaces", "P1 4 2 10100101", {4, 2},
         {{{0, 0}, kBlack}, {{1, 0}, kWhite}, {{0, 1}, kWhite}, {{3, 1}, kBlack}}, 1},
        // Each row starts on a new byte: 10 pixels take 2.
        {"raw PBM", "P4\n10 2\n" + Raw({0xA0, 0x40, 0x50, 0x80}, false), {10, 2},
         {{{0, 0}, kBlack}, {{1, 0}, kWhite}, {{9, 0}, kBlack}, {{8, 0}, kWhite},
          {{1, 1}, kBlack}, {{8, 1}, kBlack}, {{9, 1}, kWhite}},
         1},
    };
    for (const PnmCase& c : cases) {
        SCOPED_TRACE(c.what);
        wxImage image;
        wxString error;
        // Stops the test on failure, as the checks below read pixels and need a valid image.
        ASSERT_TRUE(LoadPnm(c.file, image, error)) << error;
        EXPECT_EQ(image.GetSize(), c.size);
        for (const auto& [at, colour] : c.pixels)
            EXPECT_TRUE(PixelNear(image, at.x, at.y, colour, 0))
                << at.x << "," << at.y << ": " << int(image.GetRed(at.x, at.y)) << " "
                << int(image.GetGreen(at.x, at.y)) << " " << int(image.GetBlue(at.x, at.y));
        // The depth has to come from the option, because the pixels in a wxImage are 8-bit
        // whatever the file held.
        EXPECT_EQ(image.GetOptionInt(wxIMAGE_OPTION_BITSPERSAMPLE), c.bits);
    }
}

TEST(PnmHandler, RefusesWhatItCannotReadRightWithAReason)
{
    // Every file starts with a known kind, so it must fail in LoadFile and log why. The sizes hit
    // one limit at a time. 2 x 2 pixels of three 16-bit samples need 24 bytes and get 20. 16000 x
    // 16000 is 256000000 pixels, under the limit of 268435456, so the missing data has to stop it.
    // 4000000000 squared is 1.6e19, more than a signed 64-bit number holds, and must still be
    // reported as too many pixels.
    const struct {
        const char* what;
        // A string and not a char pointer, since some files contain zero bytes, at which a C
        // string would end.
        std::string file;
        const char* reason;  // part of the logged error
    } cases[] = {
        {"largest value 0", "P5\n1 1\n0\n" + std::string(1, '\0'), "largest sample value, 0,"},
        {"largest value beyond 16 bits", "P5\n1 1\n65536\n" + std::string(4, '\0'),
         "65536, is not from 1 to 65535"},
        {"raw samples cut short", "P6\n2 2\n65535\n" + std::string(20, '\0'), "end before"},
        {"plain samples cut short", "P2\n2 2\n255\n1 2 3", "end before"},
        {"plain sample that is no number", "P3\n1 1\n255\n1 x 3", "end before"},
        // Refused before a single byte of the image is asked for.
        {"huge claim", "P4\n4000000000 4000000000\n" + std::string(64, '\0'),
         "more than the 268435456 an image may have"},
        {"large claim in a small file", "P6\n16000 16000\n255\n" + std::string(64, '\0'),
         "end before"},
        {"header cut short", "P6\n30000", "damaged or cut short"},
        {"no space after the header", "P5\n1 1\n255", "damaged or cut short"},
        {"zero width", "P5\n0 1\n255\n", "0 x 1 pixels"},
    };
    for (const auto& c : cases) {
        wxImage image;
        wxString error;
        EXPECT_FALSE(LoadPnm(c.file, image, error)) << c.what;
        EXPECT_TRUE(error.Contains(c.reason)) << c.what << ": \"" << error << '"';
    }
}

TEST(PnmHandler, KnowsEveryPnmKindAndNothingElse)
{
    PnmHandler handler;
    for (const char* start : {"P1", "P2", "P3", "P4", "P5", "P6", "P7", "P0", "#P6", "BM"}) {
        const std::string bytes = std::string(start) + "\n1 1\n";
        wxMemoryInputStream stream(bytes.data(), bytes.size());
        // The expected answer is worked out from the first two characters. P0 and P7 lie just
        // outside the range, and #P6 shows that a comment ahead of the signature is not accepted.
        const bool pnm = start[0] == 'P' && start[1] >= '1' && start[1] <= '6';
        EXPECT_EQ(handler.CanRead(stream), pnm) << start;
    }
}

TEST(TiffPages, EveryPageIsWrittenInOrderWithItsOwnSizeAlphaAndResolution)
{
    // Three different sizes, with alpha on the second page alone, so that pages in the wrong order
    // or with a neighbour's settings show.
    std::vector<wxImage> pages{MakeTestImage(40, 30), MakeTestImage(20, 10, true),
                               MakeTestImage(7, 9)};
    pages[0].SetOption(wxIMAGE_OPTION_RESOLUTIONUNIT, wxIMAGE_RESOLUTION_INCHES);
    // The two directions differ, so that swapping them shows.
    pages[0].SetOption(wxIMAGE_OPTION_RESOLUTIONX, 300);
    pages[0].SetOption(wxIMAGE_OPTION_RESOLUTIONY, 150);
    // Left by the toolkit's reader of a 16-bit grey page: not what is written.
    pages[2].SetOption(wxIMAGE_OPTION_TIFF_BITSPERSAMPLE, 16);
    pages[2].SetOption(wxIMAGE_OPTION_TIFF_SAMPLESPERPIXEL, 1);

    Bytes encoded;
    ASSERT_TRUE(EncodeTiffPages(pages, encoded));
    wxMemoryInputStream counted(encoded.data(), encoded.size());
    ASSERT_EQ(wxImage::GetImageCount(counted, wxBITMAP_TYPE_TIFF), 3);
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        // A new stream for each page, so that a load does not start where the previous one
        // stopped.
        wxMemoryInputStream stream(encoded.data(), encoded.size());
        wxImage page;
        ASSERT_TRUE(page.LoadFile(stream, wxBITMAP_TYPE_TIFF, index));
        const wxImage& original = pages[index];
        // Sizes must agree before the pixels are compared, as the comparison reads as many bytes
        // from original as page holds.
        ASSERT_EQ(page.GetSize(), original.GetSize());
        EXPECT_EQ(page.HasAlpha(), original.HasAlpha());
        // Holds for the third page too, although its options claim 16 bits and one sample. Its
        // three colour bytes a pixel are compared below like those of the others.
        EXPECT_EQ(page.GetOptionInt(wxIMAGE_OPTION_TIFF_BITSPERSAMPLE), 8);
        const size_t pixels = static_cast<size_t>(page.GetWidth()) * page.GetHeight();
        EXPECT_TRUE(std::equal(page.GetData(), page.GetData() + 3 * pixels, original.GetData()));
        if (original.HasAlpha()) {
            EXPECT_TRUE(std::equal(page.GetAlpha(), page.GetAlpha() + pixels, original.GetAlpha()));
        }
    }
    wxMemoryInputStream first(encoded.data(), encoded.size());
    wxImage page;
    ASSERT_TRUE(page.LoadFile(first, wxBITMAP_TYPE_TIFF, 0));
    EXPECT_EQ(page.GetOptionInt(wxIMAGE_OPTION_RESOLUTIONUNIT), wxIMAGE_RESOLUTION_INCHES);
    EXPECT_EQ(page.GetOptionInt(wxIMAGE_OPTION_RESOLUTIONX), 300);
    EXPECT_EQ(page.GetOptionInt(wxIMAGE_OPTION_RESOLUTIONY), 150);
}

TEST(JpegPrecision, TellsTheBitsPerSampleOfTheFrame)
{
    // The two files differ in the frame header alone, so the precision has to be read from there.
    const Bytes jpeg = EightBitJpeg();
    EXPECT_EQ(JpegSamplePrecision(jpeg), 8);
    EXPECT_EQ(JpegSamplePrecision(AsTwelveBitJpeg(jpeg)), 12);

    // 0 means that no precision was found. The first 20 bytes hold the start marker (2) and the
    // JFIF segment (18), so the data ends before the frame header. The next two inputs are no JPEG
    // at all, and a JPEG whose scan starts with no frame header before it.
    EXPECT_EQ(JpegSamplePrecision(Bytes(jpeg.begin(), jpeg.begin() + 20)), 0);
    EXPECT_EQ(JpegSamplePrecision(Bytes{'B', 'M', 0, 0}), 0);
    EXPECT_EQ(JpegSamplePrecision(Bytes{0xFF, 0xD8, 0xFF, 0xDA, 0, 2}), 0);
}

namespace {

// A file as other programs write it, and what a run makes of it.
struct ClassicCase {
    // The extension tells ImageMagick which format to write, and the same name is looked for in
    // the output folder.
    const char* name;
    std::vector<wxString> convert;  // ImageMagick's arguments before the output name
    // Read according to mode: 50 and 50 as Percentage turn 8 x 6 into 4 x 3, while 16 and 12 as
    // Pixel are the new size itself.
    long width, height;
    SizeMode mode;
    wxSize written;
    Rgb colour;            // everywhere in the output
    const char* warning;   // the one warning, or "" for none
};

}  // namespace

TEST(ClassicFormats, FilesFromElsewhereComeOutRightOrSayWhatWasLost)
{
    SKIP_WITHOUT_EXTERNAL_TOOLS();
    // The pictures are of one flat colour, so scaling has no different neighbours to mix and a
    // single expected colour holds for every pixel.
    const wxString orange = "xc:#FF8000";  // 0x8080 in 16 bits, 0x80 in 8
    // With "-compress none" ImageMagick writes the plain, textual kind of PNM, otherwise the raw
    // one. The 119 of fifteen.ppm is 7 of 15 scaled back: 7 * 17.
    const ClassicCase cases[] = {
        {"deep.ppm", {"-size", "8x6", orange, "-depth", "16"}, 50, 50, SizeMode::Percentage,
         {4, 3}, {255, 128, 0}, ""},
        {"deep.pgm", {"-size", "8x6", "xc:gray50", "-depth", "16"}, 50, 50,
         SizeMode::Percentage, {4, 3}, {128, 128, 128}, ""},
        {"fifteen.ppm", {"-size", "8x6", orange, "-depth", "4"}, 50, 50, SizeMode::Percentage,
         {4, 3}, {255, 119, 0}, ""},  // 0x80 is stored as 7 of 15
        {"plain.pbm", {"-size", "8x6", "xc:black", "-compress", "none"}, 50, 50,
         SizeMode::Percentage, {4, 3}, {0, 0, 0}, ""},
        {"raw.pbm", {"-size", "8x6", "xc:white"}, 16, 12, SizeMode::Pixel, {16, 12},
         {255, 255, 255}, ""},
        // Left at its own size, it stays 16-bit (as every 16-bit picture
        // written in a format that holds it).
        {"deep.tif", {"-size", "8x6", orange, "-depth", "16"}, 8, 6, SizeMode::Pixel, {8, 6},
         {255, 128, 0}, ""},
    };
    for (const ClassicCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const wxString in = dir.MakeSubdir("in"), out = dir.MakeSubdir("out");
        std::vector<wxString> arguments = c.convert;
        arguments.push_back(wxFileName(in, c.name).GetFullPath());
        RunConvert(arguments);

        const FileResult result = RescaleFile(wxFileName(in, c.name).GetFullPath(),
                                              BatchRequest{in, out, c.width, c.height, c.mode});
        ASSERT_EQ(result.outcome, FileOutcome::Written) << result.skipReason;
        const std::vector<wxString> warnings =
            *c.warning ? std::vector<wxString>{c.warning} : std::vector<wxString>{};
        // The whole list is compared, so an extra warning fails the test just as a missing one
        // does.
        EXPECT_EQ(result.warnings, warnings);
        wxImage written;
        ASSERT_TRUE(written.LoadFile(wxFileName(out, c.name).GetFullPath()));
        ASSERT_EQ(written.GetSize(), c.written);
        // The tolerance of 1 leaves room for rounding in ImageMagick and in the scaling.
        for (int y = 0; y < c.written.y; ++y)
            for (int x = 0; x < c.written.x; ++x)
                ASSERT_TRUE(PixelNear(written, x, y, c.colour, 1)) << x << "," << y;
    }
}

TEST(ClassicFormats, TwelveBitJpegIsSkippedAsWhatItIs)
{
    TempDir dir;
    const wxString in = dir.MakeSubdir("in"), out = dir.MakeSubdir("out");
    const Bytes twelve = AsTwelveBitJpeg(EightBitJpeg());
    WriteBytes(wxFileName(in, "scan.jpg").GetFullPath(), std::string(twelve.begin(), twelve.end()));
    const FileResult result = RescaleFile(wxFileName(in, "scan.jpg").GetFullPath(),
                                          BatchRequest{in, out, 50, 50, SizeMode::Percentage});
    EXPECT_EQ(result.outcome, FileOutcome::Skipped);
    EXPECT_TRUE(result.skipReason.Contains("it is a 12-bit JPEG, which cannot be read"))
        << result.skipReason;
    // The scan is intact, so the reason must name the sample depth and not blame damage.
    EXPECT_FALSE(result.skipReason.Contains("corrupt")) << result.skipReason;
}
