// Pictures of more than 8 bits per sample keep their depth in the formats
// that hold it, rescaled on their 16-bit samples; other formats get 8 bits
// and say so.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/ffile.h>
#include <wx/filename.h>
#if TOSKAVEL_HEIF
#include <libheif/heif.h>
#endif

#include "batch/resample/high_quality_rescale.h"
#include "batch/run/file_rescale.h"
#include "batch/run/result_text.h"
#include "tests/support/external_tools.h"
#if TOSKAVEL_JXL
#include "tests/support/newer_format_files.h"
#endif
#include "tests/support/test_images.h"

namespace {

// Both sides are even, so at 50 percent each output pixel covers one whole 2 x 2 block, as
// ExpectedHalf assumes, and at 250 percent the size is exactly 100 x 75.
constexpr int kWidth = 40, kHeight = 30;

// 16-bit samples, interleaved, as a PAM file holds them.
struct Samples {
    int width = 0, height = 0, channels = 0;
    // Rows from the top, each pixel's channels side by side. Each value must stay within 0 to
    // 65535, since WritePam stores just two bytes of it.
    std::vector<uint32_t> values;

    // There is no bounds check, so callers compare the sizes before they loop. In a picture 40
    // wide with 3 channels, At(1, 1, 2) reads element (1 * 40 + 1) * 3 + 2 = 125.
    uint32_t At(int x, int y, int c) const
    {
        return values[(static_cast<size_t>(y) * width + x) * channels + c];
    }
};

// Noise over the whole 16-bit range (so that 8 bits cannot give it back),
// alpha kept above 1/64 so that colours weighted by it stay well defined.
Samples Noise(int channels)
{
    Samples s{kWidth, kHeight, channels, {}};
    // The fixed seed gives the same picture on every run, so a failure can be repeated.
    uint32_t state = 12345;
    for (int i = 0; i < kWidth * kHeight * channels; ++i) {
        state = state * 1664525u + 1013904223u;
        // The upper half of the state is used because the low bits of a generator that wraps at a
        // power of two repeat after very few steps.
        uint32_t value = state >> 16;
        const bool alpha = (channels == 2 || channels == 4) && i % channels == channels - 1;
        // Maps the value into 1024 to 65535: 0 becomes 1024, 64511 becomes 65535, and 64512 starts
        // again at 1024. Alpha is never zero, so ExpectedHalf never divides by a zero weight.
        if (alpha)
            value = 1024 + value % 64512;
        s.values.push_back(value);
    }
    return s;
}

// Takes 1 to 4 channels. The count less one is the index, so the order of the table matters.
const char* TupleType(int channels)
{
    static const char* const types[] = {"GRAYSCALE", "GRAYSCALE_ALPHA", "RGB", "RGB_ALPHA"};
    return types[channels - 1];
}

void WritePam(const wxString& path, const Samples& s)
{
    // The samples must start right after the newline that ends ENDHDR; anything in between would
    // be read as picture data.
    std::string bytes = "P7\nWIDTH " + std::to_string(s.width) + "\nHEIGHT " +
                        std::to_string(s.height) + "\nDEPTH " + std::to_string(s.channels) +
                        "\nMAXVAL 65535\nTUPLTYPE " + TupleType(s.channels) + "\nENDHDR\n";
    for (const uint32_t v : s.values) {
        // PAM stores the more significant byte first: 0x1234 is written as 0x12, then 0x34.
        bytes += static_cast<char>(v >> 8);
        bytes += static_cast<char>(v & 0xFF);
    }
    WriteBytes(path, bytes);
}

// A PAM, PPM or PGM of 16 bits as ImageMagick writes them.
Samples ReadPnm(const wxString& path)
{
    wxFFile file(path, "rb");
    std::string bytes(file.IsOpened() ? static_cast<size_t>(file.Length()) : 0, '\0');
    EXPECT_TRUE(file.IsOpened() && file.Read(bytes.data(), bytes.size()) == bytes.size()) << path;
    Samples s;
    size_t at = 0;
    unsigned long maxValue = 0;
    // Skips white space, then takes the characters up to the next white space. It leaves `at` on
    // that white space and not past it, which the step to the first sample relies on.
    const auto word = [&] {
        while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at])))
            ++at;
        const size_t start = at;
        while (at < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[at])))
            ++at;
        return bytes.substr(start, at - start);
    };
    const std::string magic = word();
    if (magic == "P7") {
        // The keys may come in any order. The word after TUPLTYPE is read and dropped, so that it
        // is not taken for a key itself; the size check stops the loop if ENDHDR never comes.
        for (std::string key = word(); key != "ENDHDR" && at < bytes.size(); key = word()) {
            if (key == "WIDTH") s.width = std::stoi(word());
            else if (key == "HEIGHT") s.height = std::stoi(word());
            else if (key == "DEPTH") s.channels = std::stoi(word());
            else if (key == "MAXVAL") maxValue = std::stoul(word());
            else if (key == "TUPLTYPE") word();
        }
    } else {
        // PGM and PPM have no channel count in the header: the magic word gives it, and then
        // width, height and maximum follow in this fixed order.
        s.channels = magic == "P5" ? 1 : 3;
        s.width = std::stoi(word());
        s.height = std::stoi(word());
        maxValue = std::stoul(word());
    }
    // Exactly one character may be skipped here. Skipping all white space would swallow samples
    // whose first bytes happen to be 0x0A or 0x20.
    ++at;  // the one white-space character before the samples
    EXPECT_EQ(maxValue, 65535u) << path;
    for (size_t i = 0; i + 1 < bytes.size() - at + 1 &&
                       s.values.size() < static_cast<size_t>(s.width) * s.height * s.channels;
         i += 2)
        s.values.push_back((static_cast<unsigned char>(bytes[at + i]) << 8) |
                           static_cast<unsigned char>(bytes[at + i + 1]));
    return s;
}

// The exact average of each 2 x 2 block, colours weighted by alpha.
double ExpectedHalf(const Samples& s, int x, int y, int c)
{
    // With 2 or 4 channels the last one is alpha, the same rule by which Noise places it.
    const bool alpha = s.channels == 2 || s.channels == 4;
    const int a = s.channels - 1;
    double sum = 0, weights = 0;
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
            // Alpha itself gets a plain mean, with weight 1 for each of the four samples. A colour
            // counts by its pixel's alpha: three samples of 1000 at alpha 10000 and one of 5000 at
            // alpha 30000 give 180000000 / 60000 = 3000, where a plain mean would give 2000.
            const double weight = alpha && c != a ? s.At(2 * x + dx, 2 * y + dy, a) : 1.0;
            sum += s.At(2 * x + dx, 2 * y + dy, c) * weight;
            weights += weight;
        }
    return sum / weights;
}

// One format to take through the whole round trip. `name` is the file's name in both the input and
// the output folder, and its extension chooses the format; `channels` sets the noise that is made
// and the count expected back.
struct DeepCase {
    const char* name;
    int channels;
    std::vector<wxString> depthTool;  // reads the output's depth; {} means identify
    const char* depthSays;            // what that tool prints for it
    std::vector<wxString> makeWith = {};  // more of convert's arguments for the source
};

std::vector<DeepCase> DeepCases()
{
    // The texts must match what the tools print. For glass.tif the tool is asked about the
    // channels and for lzw.tif about the compression, which the output has to keep; their depth is
    // still proved by the comparison of samples, which 8 bits could not pass.
    std::vector<DeepCase> cases{
        {"scan.png", 3, {}, "16 srgb"},
        {"grey.png", 1, {}, "16 gray"},
        {"glass.png", 4, {}, "16 srgba"},
        {"scan.tif", 3, {"tiffinfo"}, "Bits/Sample: 16"},
        {"glass.tif", 4, {"tiffinfo"}, "Samples/Pixel: 4"},
        {"lzw.tif", 3, {"tiffinfo"}, "Compression Scheme: LZW", {"-compress", "lzw"}},
        {"scan.ppm", 3, {}, "16 srgb"},
        {"grey.pgm", 1, {}, "16 gray"},
    };
#if TOSKAVEL_JXL
    cases.push_back({"scan.jxl", 3, {"jxlinfo"}, "16-bit RGB"});
    cases.push_back({"glass.jxl", 4, {"jxlinfo"}, "16-bit RGBA"});
    cases.push_back({"grey.jxl", 1, {"jxlinfo"}, "16-bit Grayscale"});
#endif
    return cases;
}

class DeepSamples : public testing::TestWithParam<DeepCase> {};

// Gives the depth and the channels as one text, such as "16 srgb". Only the first line counts, and
// no output gives an empty text, which then fails the caller's check.
wxString Identify(const wxString& path)
{
    const std::vector<wxString> lines = RunTool({"identify", "-format", "%z %[channels]", path});
    return lines.empty() ? wxString() : lines.front();
}

}  // namespace

// Noise is written as PAM, turned into the format under test and halved by RescaleFile. The result
// is then checked twice: by what a separate tool says of it, and by decoding it and comparing each
// sample with ExpectedHalf.
TEST_P(DeepSamples, KeepTheirDepthAndAreTheExactAreaAverage)
{
    SKIP_WITHOUT_EXTERNAL_TOOLS();
    const DeepCase& c = GetParam();
    TempDir dir;
    const wxString in = dir.MakeSubdir("in"), out = dir.MakeSubdir("out");
    const Samples source = Noise(c.channels);
    const wxString pam = dir.File("source.pam"), made = wxFileName(in, c.name).GetFullPath();
    WritePam(pam, source);
#if TOSKAVEL_JXL
    // JPEG XL sources come from the test support code and not from convert. Narrowing to uint16_t
    // loses nothing, as Noise gives no value above 65535.
    if (wxFileName(c.name).GetExt() == "jxl")
        WriteSixteenBitJxl(made, source.width, source.height, source.channels,
                           std::vector<uint16_t>(source.values.begin(), source.values.end()));
    else
#endif
    {
        // The extra arguments go between the input and the output name, because convert applies
        // its settings to the files written after them.
        std::vector<wxString> arguments{pam, "-depth", "16"};
        arguments.insert(arguments.end(), c.makeWith.begin(), c.makeWith.end());
        arguments.push_back(made);
        RunConvert(arguments);
    }

    BatchRequest request{in, out, 50, 50, SizeMode::Percentage};
    // ExpectedHalf is a plain average over each block, which only the area kernel is meant to
    // match; another kernel would mix in neighbouring pixels.
    request.kernel = ResamplingKernel::Area;
    const FileResult result = RescaleFile(made, request);
    ASSERT_EQ(result.outcome, FileOutcome::Written) << DescribeFileResult(result);
    // An empty description means no warning either. A reduction to 8 bits would show here, as
    // DeepSamplesReduced expects it to.
    EXPECT_EQ(DescribeFileResult(result), wxString());

    const wxString written = wxFileName(out, c.name).GetFullPath();
    // The tools take the file as their last argument. An empty depthTool leaves just the path
    // here, and then Identify is used in its place.
    std::vector<wxString> tool = c.depthTool;
    tool.push_back(written);
    wxString said;
    for (const wxString& line : c.depthTool.empty() ? std::vector<wxString>{Identify(written)}
                                                    : RunTool(tool))
        said += line + "\n";
    // This is a search within the text, so "16 srgb" is also found in "16 srgba". The channel
    // count is settled further down, on the decoded samples.
    EXPECT_TRUE(said.Contains(c.depthSays)) << said;

    // Read back by other programs' decoders, 16 bits a sample.
    wxString readable = written;
    // djxl decodes the JPEG XL to PNG first, so that convert needs no JPEG XL support of its own.
    if (wxFileName(c.name).GetExt() == "jxl") {
        readable = dir.File("decoded.png");
        RunTool({"djxl", written, readable});
    }
    const wxString back = dir.File("back.pam");
    RunConvert({readable, "-depth", "16", back});
    const Samples got = ReadPnm(back);
    // These have to stop the test, since the loops below index both pictures by these sizes and
    // channels.
    ASSERT_EQ(got.width, kWidth / 2);
    ASSERT_EQ(got.height, kHeight / 2);
    ASSERT_EQ(got.channels, c.channels);
    double worst = 0;
    for (int y = 0; y < got.height; ++y)
        for (int x = 0; x < got.width; ++x)
            for (int ch = 0; ch < got.channels; ++ch)
                worst = std::max(worst, std::abs(got.At(x, y, ch) - ExpectedHalf(source, x, y, ch)));
    // One step of 65535 leaves room for rounding and no more. Neighbouring 8-bit levels lie 257
    // steps apart, so samples that had passed through 8 bits would be off by up to about 128.
    EXPECT_LE(worst, 1.0);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, DeepSamples, testing::ValuesIn(DeepCases()),
    [](const testing::TestParamInfo<DeepCase>& info) {
        // GoogleTest allows no dots in the names of parameterized tests, so "scan.png" becomes
        // "scan_png". The names must also stay unique, so a new case needs a file name of its own.
        wxString name = info.param.name;
        name.Replace(".", "_");
        return name.ToStdString();
    });

// Into formats of 8 bits the samples are reduced, and the file says so.
TEST(DeepSamplesReduced, ToJpegAndWebpWithAWarning)
{
    SKIP_WITHOUT_EXTERNAL_TOOLS();
    TempDir dir;
    const wxString in = dir.MakeSubdir("in"), out = dir.MakeSubdir("out");
    const wxString pam = dir.File("source.pam");
    WritePam(pam, Noise(3));
    for (const char* name : {"scan.png", "scan.tif", "scan.ppm"}) {
        RunConvert({pam, "-depth", "16", wxFileName(in, name).GetFullPath()});
        for (const char* extension : {"jpg", "webp"}) {
            // Only the extension changes, so the three sources share the targets scan.jpg and
            // scan.webp, and the later ones are written where an earlier result already lies.
            wxFileName target(out, name);
            target.SetExt(extension);
            const FileResult result =
                RescaleFile(FileJob{wxFileName(in, name).GetFullPath(), target.GetFullPath(), name},
                            BatchRequest{in, out, 50, 50, SizeMode::Percentage});
            EXPECT_EQ(result.outcome, FileOutcome::Written) << name;
            EXPECT_TRUE(DescribeFileResult(result).Contains("16-bit samples were reduced to 8 bits"))
                << DescribeFileResult(result);
            EXPECT_EQ(ReadImageSize(target.GetFullPath()), wxSize(kWidth / 2, kHeight / 2));
        }
    }
}

// Enlarged, the 16-bit samples go through the same resampler as 8-bit
// pictures do, without being reduced to 8 bits on the way.
TEST(DeepSamplesEnlarged, ByTheSameResamplerOnSixteenBits)
{
    SKIP_WITHOUT_EXTERNAL_TOOLS();
    TempDir dir;
    const wxString in = dir.MakeSubdir("in"), out = dir.MakeSubdir("out");
    // A smooth ramp: each row and column a different fine step.
    Samples ramp{kWidth, kHeight, 3, {}};
    // The same picture at 8 bits, kept in memory as the input for the reference that the file's
    // result is compared with.
    wxImage eightBit(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < 3; ++c) {
                // The sum passes 65535 towards the lower right and wraps: x = 39, y = 29, c = 2
                // gives 96923, stored as 31387. The picture therefore has some hard edges as well
                // as slopes.
                const uint32_t value = (x * 1500 + y * 700 + c * 9000 + 123) % 65536;
                ramp.values.push_back(value);
                // Adding 32767 before dividing rounds to the nearest level: 32896, which is 128 *
                // 257, gives 128. The product stays below 2^32 even for 65535.
                eightBit.GetData()[(y * kWidth + x) * 3 + c] =
                    static_cast<unsigned char>((value * 255 + 32767) / 65535);
            }
    WritePam(dir.File("ramp.pam"), ramp);
    RunConvert({dir.File("ramp.pam"), "-depth", "16", wxFileName(in, "ramp.png").GetFullPath()});
    const FileResult result = RescaleFile(wxFileName(in, "ramp.png").GetFullPath(),
                                          BatchRequest{in, out, 250, 250, SizeMode::Percentage});
    ASSERT_EQ(result.outcome, FileOutcome::Written) << DescribeFileResult(result);

    const wxString back = dir.File("back.pam");
    RunConvert({wxFileName(out, "ramp.png").GetFullPath(), "-depth", "16", back});
    const Samples got = ReadPnm(back);
    // Neither the request above nor this call names a kernel, so both use the default. Setting one
    // here without the other would make the comparison meaningless.
    const wxImage expected = RescaledHighQuality(eightBit, {100, 75}, {});
    ASSERT_EQ(got.width, 100);
    ASSERT_EQ(got.height, 75);
    int worst = 0;
    size_t offEightBitLevels = 0;
    for (int y = 0; y < got.height; ++y)
        for (int x = 0; x < got.width; ++x)
            for (int c = 0; c < 3; ++c) {
                const uint32_t value = got.At(x, y, c);
                // An 8-bit level v widened to 16 bits is v * 257, for example 200 becomes 51400.
                // Had the samples gone through 8 bits, all would be multiples of 257 and this
                // count would stay at zero.
                offEightBitLevels += value % 257 != 0;
                // Must round exactly as the 8-bit picture was rounded above, or the two would
                // differ for that reason alone.
                const int level = static_cast<int>((value * 255 + 32767) / 65535);
                worst = std::max(worst,
                                 std::abs(level - expected.GetData()[(y * 100 + x) * 3 + c]));
            }
    // The reference was rounded to 8 bits before it was resampled and the file only afterwards, so
    // small differences are expected.
    EXPECT_LE(worst, 2);
    EXPECT_GT(offEightBitLevels, got.values.size() / 2);
}

#if TOSKAVEL_HEIF
namespace {

// What a tool prints about a file, as one text.
wxString ToolSays(const std::vector<wxString>& command)
{
    // A tool that prints nothing gives an empty text, so the callers' searches in it fail.
    wxString said;
    for (const wxString& line : RunTool(command))
        said += line + "\n";
    return said;
}

}  // namespace

// A 10-bit AVIF stored without loss stays so, written with 12 bits (at 10,
// libheif 1.15 gives libaom only half-width colour): its samples are the
// area average within one 10-bit step.
TEST(DeepSamplesHdr, TenBitLosslessAvifIsTheAreaAverageInTenBits)
{
    SKIP_WITHOUT_EXTERNAL_TOOLS();
    TempDir dir;
    const wxString in = dir.MakeSubdir("in"), out = dir.MakeSubdir("out");
    // Dropping six bits leaves a level from 0 to 1023, which is then spread over the 16-bit range:
    // 40000 becomes level 625, stored as 40038. ExpectedHalf must work on these values, as they
    // are what the AVIF really holds.
    Samples source = Noise(3);
    // Values a 10-bit file holds exactly.
    for (uint32_t& value : source.values)
        value = (value >> 6) * 65535 / 1023;
    WritePam(dir.File("source.pam"), source);
    RunConvert({dir.File("source.pam"), "-depth", "16", dir.File("source.png")});
    const wxString made = wxFileName(in, "scan.avif").GetFullPath();
    // Ten bits, lossless, at a fast speed setting. Loss in the source would count against the
    // rescale in the comparison below.
    RunTool({"avifenc", "-d", "10", "-l", "-s", "9", dir.File("source.png"), made});

    BatchRequest request{in, out, 50, 50, SizeMode::Percentage};
    request.kernel = ResamplingKernel::Area;
    const FileResult result = RescaleFile(made, request);
    ASSERT_EQ(result.outcome, FileOutcome::Written) << DescribeFileResult(result);
    EXPECT_EQ(DescribeFileResult(result), wxString());
    const wxString written = wxFileName(out, "scan.avif").GetFullPath();
    const wxString info = ToolSays({"avifdec", "--info", written});
    EXPECT_TRUE(info.Contains("Bit Depth      : 12")) << info;
    // Matrix 0 is the identity: red, green and blue are stored as they are, with no conversion to
    // luma and chroma that could cost precision.
    EXPECT_TRUE(info.Contains("Matrix Coeffs. : 0")) << info;

    RunTool({"avifdec", "-d", "16", written, dir.File("back.png")});
    RunConvert({dir.File("back.png"), "-depth", "16", dir.File("back.pam")});
    const Samples got = ReadPnm(dir.File("back.pam"));
    ASSERT_EQ(got.width, kWidth / 2);
    ASSERT_EQ(got.height, kHeight / 2);
    // Both sides are scaled by 1023 / 65535, so the difference is counted in 10-bit steps. One
    // such step is about 64 steps of 16 bits.
    double worst = 0;
    for (int y = 0; y < got.height; ++y)
        for (int x = 0; x < got.width; ++x)
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(got.At(x, y, c) * 1023.0 / 65535 -
                                                 ExpectedHalf(source, x, y, c) * 1023.0 / 65535));
    EXPECT_LE(worst, 1.0);
}

// An HDR picture (BT.2020 primaries, PQ transfer) of 10 bits keeps more than
// 8 bits and its colour description: an AVIF as AVIF (10 bits), that one
// written as HEIC (10 bits), and that HEIC as HEIC again.
TEST(DeepSamplesHdr, TenBitHdrAvifAndHeicKeepTheirDepthAndColourDescription)
{
    SKIP_WITHOUT_EXTERNAL_TOOLS();
    TempDir dir;
    const wxString in = dir.MakeSubdir("in"), out = dir.MakeSubdir("out");
    // A smooth picture, which lossy coding keeps close.
    Samples ramp{kWidth, kHeight, 3, {}};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < 3; ++c)
                ramp.values.push_back(static_cast<uint32_t>(8000 + x * 900 + y * 500 + c * 6000));
    WritePam(dir.File("source.pam"), ramp);
    const wxString png = dir.File("source.png");
    RunConvert({dir.File("source.pam"), "-depth", "16", png});
    // The three --cicp numbers are primaries, transfer and matrix, the same ones the lists below
    // look for. The low quantizer limits keep the source's own loss small.
    RunTool({"avifenc", "-d", "10", "-s", "9", "--min", "0", "--max", "4", "--cicp", "9/16/9", png,
             wxFileName(in, "hdr.avif").GetFullPath()});

    // These follow the tools' printed layout to the letter, padding spaces included.
    const std::vector<const char*> avifSays{"Bit Depth      : 10", "Color Primaries: 9",
                                            "Transfer Char. : 16", "Matrix Coeffs. : 9"};
    const std::vector<const char*> heicSays{"bit_depth_luma: 10", "colour_primaries: 9",
                                            "transfer_characteristics: 16",
                                            "matrix_coefficients: 9"};
    const wxString again = dir.MakeSubdir("again");
    // The order matters: the third step reads the HEIC that the second one writes. A step that is
    // not written ends the test, so no later step runs on a file that is not there.
    const struct {
        wxString from, to;
        std::vector<wxString> info;  // the tool that tells, before the file
        const std::vector<const char*>& says;
    } steps[] = {
        {wxFileName(in, "hdr.avif").GetFullPath(), wxFileName(out, "hdr.avif").GetFullPath(),
         {"avifdec", "--info"}, avifSays},
        {wxFileName(in, "hdr.avif").GetFullPath(), wxFileName(out, "hdr.heic").GetFullPath(),
         {"heif-info", "-d"}, heicSays},
        {wxFileName(out, "hdr.heic").GetFullPath(), wxFileName(again, "hdr.heic").GetFullPath(),
         {"heif-info", "-d"}, heicSays},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.to);
        const FileResult result =
            RescaleFile(FileJob{step.from, step.to, wxFileName(step.from).GetFullName()},
                        BatchRequest{in, out, 50, 50, SizeMode::Percentage});
        ASSERT_EQ(result.outcome, FileOutcome::Written) << DescribeFileResult(result);
        EXPECT_EQ(DescribeFileResult(result), wxString());
        std::vector<wxString> command = step.info;
        command.push_back(step.to);
        const wxString info = ToolSays(command);
        for (const char* expected : step.says)
            EXPECT_TRUE(info.Contains(expected)) << expected << " not in\n" << info;
    }
    EXPECT_EQ(ReadImageSize(wxFileName(again, "hdr.heic").GetFullPath()),
              wxSize(10, 8));  // 30 / 2 = 15, 15 / 2 = 7.5, rounded up
}

namespace {

// A 10-bit HDR HEIC (BT.2020 primaries, PQ transfer) of a smooth picture
// whose content light levels are `light`: made through libheif, as no
// command-line tool writes them. `problem` says why not when this build's
// HEVC encoder cannot write it (the Windows build's x265 takes 8 bits only).
void WriteHeicWithLightLevels(const wxString& path, heif_content_light_level light,
                              wxString& problem)
{
    // The ASSERT macros return from this function only, which is why it returns void and why the
    // caller wraps it in ASSERT_NO_FATAL_FAILURE.
    heif_image* image = nullptr;
    ASSERT_EQ(heif_image_create(kWidth, kHeight, heif_colorspace_RGB,
                                heif_chroma_interleaved_RRGGBB_LE, &image)
                  .code,
              heif_error_Ok);
    // The plane is declared with 10 bits, though each sample takes up two bytes in memory.
    ASSERT_EQ(heif_image_add_plane(image, heif_channel_interleaved, kWidth, kHeight, 10).code,
              heif_error_Ok);
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < 3; ++c) {
                const int value = 100 + x * 15 + y * 8 + c * 90;
                // Rows are found by the stride, which may be larger than the 240 bytes of samples
                // in a row. A pixel takes six bytes, so x = 2, c = 1 lies at byte 14, with the low
                // byte first: 700 (0x2BC) is stored as 0xBC, 0x02.
                uint8_t* at = plane + y * stride + 2 * (3 * x + c);
                at[0] = static_cast<uint8_t>(value & 0xFF);
                at[1] = static_cast<uint8_t>(value >> 8);
            }
    heif_color_profile_nclx* nclx = heif_nclx_color_profile_alloc();
    nclx->color_primaries = heif_color_primaries_ITU_R_BT_2020_2_and_2100_0;
    nclx->transfer_characteristics = heif_transfer_characteristic_ITU_R_BT_2100_0_PQ;
    nclx->matrix_coefficients = heif_matrix_coefficients_ITU_R_BT_2020_2_non_constant_luminance;
    heif_image_set_nclx_color_profile(image, nclx);
    heif_nclx_color_profile_free(nclx);
    heif_image_set_content_light_level(image, &light);

    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    ASSERT_EQ(heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code,
              heif_error_Ok);
    heif_encoder_set_lossy_quality(encoder, 90);
    heif_encoding_options* options = heif_encoding_options_alloc();
    // Zero turns off the workaround that leaves the nclx profile out of the file.
    options->macOS_compatibility_workaround_no_nclx_profile = 0;
    // Only a failure of the encoding itself goes into `problem`, where it leads to a skip; the
    // steps before it fail the test. The message is copied before the objects behind it are
    // released.
    const heif_error encoded = heif_context_encode_image(context, image, encoder, options, nullptr);
    if (encoded.code == heif_error_Ok)
        EXPECT_EQ(heif_context_write_to_file(context, path.utf8_str()).code, heif_error_Ok);
    else
        problem = wxString::FromUTF8(encoded.message);
    heif_encoding_options_free(options);
    heif_encoder_release(encoder);
    heif_context_free(context);
    heif_image_release(image);
}

// The content light levels of a HEIF file's primary image, as libheif reads
// them; {0, 0} when it has none.
heif_content_light_level LightLevelsOf(const wxString& path)
{
    heif_content_light_level light{};
    heif_context* context = heif_context_alloc();
    heif_image_handle* handle = nullptr;
    heif_image* image = nullptr;
    // Each step needs the one before it, and the chain stops at the first that fails. A file that
    // cannot be read or decoded therefore also gives {0, 0}, so callers should compare with levels
    // other than zero.
    if (heif_context_read_from_file(context, path.utf8_str(), nullptr).code == heif_error_Ok &&
        heif_context_get_primary_image_handle(context, &handle).code == heif_error_Ok &&
        heif_decode_image(handle, &image, heif_colorspace_undefined, heif_chroma_undefined,
                          nullptr)
                .code == heif_error_Ok &&
        heif_image_has_content_light_level(image))
        heif_image_get_content_light_level(image, &light);
    heif_image_release(image);
    heif_image_handle_release(handle);
    heif_context_free(context);
    return light;
}

}  // namespace

// An HDR picture's content light levels are kept through a rescale, into
// its own format and into AVIF.
TEST(DeepSamplesHdr, ContentLightLevelsAreKept)
{
    TempDir dir;
    const wxString in = dir.MakeSubdir("in"), out = dir.MakeSubdir("out");
    const wxString made = wxFileName(in, "hdr.heic").GetFullPath();
    wxString problem;
    ASSERT_NO_FATAL_FAILURE(WriteHeicWithLightLevels(made, {1000, 400}, problem));
    if (!problem.empty())
        GTEST_SKIP() << "no 10-bit HEIC can be made here: " << problem;
    // Shows that the source holds the levels before any rescale, so a failure below is down to the
    // rescale and not to how the source was made.
    ASSERT_EQ(LightLevelsOf(made).max_content_light_level, 1000);
    for (const char* name : {"hdr.heic", "hdr.avif"}) {
        SCOPED_TRACE(name);
        const wxString to = wxFileName(out, name).GetFullPath();
        const FileResult result = RescaleFile(FileJob{made, to, "hdr.heic"},
                                              BatchRequest{in, out, 50, 50, SizeMode::Percentage});
        ASSERT_EQ(result.outcome, FileOutcome::Written) << DescribeFileResult(result);
        const heif_content_light_level light = LightLevelsOf(to);
        EXPECT_EQ(light.max_content_light_level, 1000);
        EXPECT_EQ(light.max_pic_average_light_level, 400);
    }
}

#if TOSKAVEL_JXL
// A 16-bit JPEG XL in BT.2100 primaries with the PQ transfer keeps them, as
// JPEG XL and, as CICP numbers, as AVIF.
TEST(DeepSamplesHdr, SixteenBitHdrJxlKeepsItsColourEncoding)
{
    SKIP_WITHOUT_EXTERNAL_TOOLS();
    TempDir dir;
    const wxString in = dir.MakeSubdir("in"), out = dir.MakeSubdir("out");
    const Samples source = Noise(3);
    const wxString made = wxFileName(in, "hdr.jxl").GetFullPath();
    WriteSixteenBitJxl(made, source.width, source.height, source.channels,
                       std::vector<uint16_t>(source.values.begin(), source.values.end()), true);
    // AV1 holds at most 12 bits a sample, so the AVIF is expected at 12 where the JPEG XL keeps
    // 16. Only depth and colour description are checked here, not the samples.
    const struct {
        const char* name;
        std::vector<wxString> info;
        std::vector<const char*> says;
    } outputs[] = {
        {"hdr.jxl", {"jxlinfo"}, {"16-bit RGB", "Rec.2100 primaries", "PQ transfer function"}},
        {"hdr.avif", {"avifdec", "--info"}, {"Bit Depth      : 12", "Color Primaries: 9",
                                             "Transfer Char. : 16"}},
    };
    for (const auto& output : outputs) {
        SCOPED_TRACE(output.name);
        const wxString to = wxFileName(out, output.name).GetFullPath();
        const FileResult result = RescaleFile(FileJob{made, to, "hdr.jxl"},
                                              BatchRequest{in, out, 50, 50, SizeMode::Percentage});
        ASSERT_EQ(result.outcome, FileOutcome::Written) << DescribeFileResult(result);
        std::vector<wxString> command = output.info;
        command.push_back(to);
        const wxString info = ToolSays(command);
        for (const char* expected : output.says)
            EXPECT_TRUE(info.Contains(expected)) << expected << " not in\n" << info;
    }
}
#endif
#endif
