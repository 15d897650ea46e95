// A copy keeps its source's chroma subsampling, or chooses it by quality,
// as the formats' own tools read it back.

#include <algorithm>
#include <iterator>
#include <optional>

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>

#include "batch/formats/bitmap_types.h"
#include "batch/pipeline/rescale_bytes.h"
#include "tests/batch/colour/colour_sources.h"
#include "tests/support/external_tools.h"
#include "tests/support/test_images.h"

namespace {

void WriteFile(const wxString& path, const Bytes& bytes)
{
    wxFFile file(path, "wb");
    ASSERT_TRUE(file.IsOpened() && file.Write(bytes.data(), bytes.size()) == bytes.size())
        << path;
}

// What each format's tool says of a file's chroma.
wxString JpegSampling(const wxString& path)
{
    return RunTool({"identify", "-format", "%[jpeg:sampling-factor]", path}).front();
}

wxString AvifFormat(const wxString& path)
{
    for (const wxString& line : RunTool({"avifdec", "--info", path}))
        if (line.Contains("Format"))
            return line.AfterFirst(':').Trim(false);
    return wxString();
}

// The chroma sample position an AVIF's configuration box states (2 bits
// of its layout byte) where its colour is not 4:2:0: its sequence header
// then codes none (0), and a browser shows a file whose box differs from
// it as a white square.
int ChromaPositionBesideItsStream(const Bytes& avif)
{
    static const unsigned char kType[] = {'a', 'v', '1', 'C'};
    const auto at = std::search(avif.begin(), avif.end(), std::begin(kType), std::end(kType));
    EXPECT_GT(avif.end() - at, 6) << "no av1C box";
    if (avif.end() - at <= 6)
        return -1;
    const unsigned char layout = at[6];
    return (layout & 0x0C) == 0x0C ? 0 : layout & 0x03;
}

struct ChromaCase {
    const char* what;
    Bytes source;
    long quality;  // 0: the source's own
    std::optional<Chroma> asked;
    const char* jpeg;  // as identify reads the JPEG copy's sampling factors
    const char* avif;  // as avifdec reads the AVIF copy's
    const char* heic;  // as exiftool reads the HEIC copy's (3: 4:4:4, 2: 4:2:2, 1: 4:2:0)
};

TEST(Chroma, CopiesKeepTheSourcesOrChooseItByQuality)
{
    SKIP_WITHOUT_EXTERNAL_TOOLS();
    const Bytes ramps = RampSamples();
    const Bytes grey = RampSamples(true);
    TempDir dir;
    const wxString scratch = dir.Path();
    const ChromaCase cases[] = {
        {"a 4:4:4 JPEG", JpegOf(ramps, 3, {}, 95, 1, 1), 0, {}, "1x1,1x1,1x1", "YUV444", "3"},
        {"a 4:2:2 JPEG", JpegOf(ramps, 3, {}, 90, 2, 1), 0, {}, "2x1,1x1,1x1", "YUV422", "2"},
        {"a 4:4:0 JPEG", JpegOf(ramps, 3, {}, 90, 1, 2), 0, {}, "1x2,1x1,1x1", "YUV420", "1"},
        {"a 4:2:0 JPEG", JpegOf(ramps, 3, {}, 95, 2, 2), 0, {}, "2x2,1x1,1x1", "YUV420", "1"},
        {"a grey JPEG", JpegOf(grey, 1, {}, 90), 0, {}, "1x1", "YUV400", "0"},
        {"a 4:4:4 AVIF", AvifOf(ramps, "444", "1/13/6", scratch), 0, {}, "1x1,1x1,1x1", "YUV444",
         "3"},
        {"a 4:2:2 AVIF", AvifOf(ramps, "422", "1/13/6", scratch), 0, {}, "2x1,1x1,1x1", "YUV422",
         "2"},
        {"a 4:2:0 AVIF at quality 95", AvifOf(ramps, "420", "1/13/6", scratch), 95, {},
         "2x2,1x1,1x1", "YUV420", "1"},
        {"a monochrome AVIF", AvifOf(grey, "400", "1/13/6", scratch), 0, {}, "1x1", "YUV400", "0"},
        {"a 4:4:4 HEIC", NclxHeicOf(ramps, 8, "444"), 0, {}, "1x1,1x1,1x1", "YUV444", "3"},
        {"a 4:2:2 HEIC", NclxHeicOf(ramps, 8, "422"), 0, {}, "2x1,1x1,1x1", "YUV422", "2"},
        {"a 4:2:0 HEIC at quality 95", NclxHeicOf(ramps, 8, "420"), 95, {}, "2x2,1x1,1x1",
         "YUV420", "1"},
        {"a monochrome HEIC", MonochromeHeicOf(grey, 13), 0, {}, "1x1", "YUV400", "0"},
        // Deep AVIF copies are 4:2:2 at 10 bits, what libaom takes there,
        // grey ones too.
        {"a 10-bit monochrome HEIC", MonochromeHeicOf(grey, 13, 10), 0, {}, "1x1", "YUV422", "0"},
        {"a 10-bit 4:4:4 HEIC", NclxHeicOf(ramps, 10, "444"), 0, {}, "1x1,1x1,1x1", "YUV422",
         "3"},
        {"a grey PNG", PngOf(grey, {}), 0, {}, "1x1", "YUV400", "0"},
        {"a PNG at quality 90", PngOf(ramps, {}), 90, {}, "1x1,1x1,1x1", "YUV444", "3"},
        {"a PNG at quality 89", PngOf(ramps, {}), 89, {}, "2x2,1x1,1x1", "YUV420", "1"},
        {"a 4:4:4 JPEG asked for 4:2:2", JpegOf(ramps, 3, {}, 95, 1, 1), 0, Chroma::HalfAcross,
         "2x1,1x1,1x1", "YUV422", "2"},
        {"a 4:2:0 JPEG asked for 4:4:4", JpegOf(ramps, 3, {}, 80, 2, 2), 0, Chroma::Full,
         "1x1,1x1,1x1", "YUV444", "3"},
        {"a 4:2:0 HEIC asked for 4:4:4", NclxHeicOf(ramps, 8, "420"), 0, Chroma::Full,
         "1x1,1x1,1x1", "YUV444", "3"},
    };
    for (const ChromaCase& c : cases) {
        SCOPED_TRACE(c.what);
        RescaleSettings settings;
        settings.size = {50, 50, SizeMode::Percentage, Fit::Stretch, false};
        settings.quality = c.quality;
        settings.chroma = c.asked;
        const struct {
            wxBitmapType type;
            const char* name;
        } outputs[] = {{wxBITMAP_TYPE_JPEG, "copy.jpg"},
                       {kBitmapTypeAvif, "copy.avif"},
                       {kBitmapTypeHeif, "copy.heic"}};
        for (const auto& output : outputs) {
            RescaledBytes copy;
            ASSERT_EQ(RescaleBytes(c.source, output.type, settings, copy), FileOutcome::Written);
            WriteFile(dir.File(output.name), copy.encoded);
            if (output.type == kBitmapTypeAvif) {
                EXPECT_EQ(ChromaPositionBesideItsStream(copy.encoded), 0);
            }
        }
        EXPECT_EQ(JpegSampling(dir.File("copy.jpg")), c.jpeg);
        EXPECT_EQ(AvifFormat(dir.File("copy.avif")), c.avif);
        EXPECT_EQ(ExifTag(dir.File("copy.heic"), "ChromaFormat"), c.heic);
    }
}

// Photos that were 4:2:0 are written by the toolkit's own encoder, as before.
TEST(Chroma, AQuarterChromaJpegIsWrittenAsTheToolkitWritesIt)
{
    const Bytes source = JpegOf(RampSamples(), 3, {}, 90, 2, 2);
    RescaleSettings settings;
    settings.size = {kSourceWidth, kSourceHeight, SizeMode::Pixel, Fit::Stretch, false};
    // A quality asked for, so that the copy is encoded rather than the
    // source's own bytes.
    settings.quality = 90;
    RescaledBytes copy;
    ASSERT_EQ(RescaleBytes(source, wxBITMAP_TYPE_JPEG, settings, copy), FileOutcome::Written);

    wxMemoryInputStream in(source.data(), source.size());
    wxImage image(in, wxBITMAP_TYPE_JPEG);
    ASSERT_TRUE(image.IsOk());
    image.SetOption(wxIMAGE_OPTION_QUALITY, 90);
    wxMemoryOutputStream out;
    wxJPEGHandler toolkits;
    ASSERT_TRUE(toolkits.SaveFile(&image, out, false));
    Bytes expected(out.GetLength());
    out.CopyTo(expected.data(), expected.size());
    EXPECT_EQ(copy.encoded, expected);
}

}  // namespace
