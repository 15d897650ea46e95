#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <libheif/heif.h>

#include "batch/formats/heif/hevc_decoder.h"
#include "tests/support/external_tools.h"
#include "tests/support/heic_grid_file.h"
#include "tests/support/test_images.h"

namespace {

// libheif started with our decoder besides its own, for one test.
class HevcDecoder : public testing::Test {
protected:
    void SetUp() override
    {
        heif_init(nullptr);
        RegisterHevcDecoder();
    }
    void TearDown() override { heif_deinit(); }
};

struct Decoded {
    heif_error_code error = heif_error_Ok;
    std::string message;
    int width = 0, height = 0, bits = 0;
    bool alpha = false;
    std::vector<int> samples;  // RGB or RGBA, interleaved
};

std::string ReadWhole(const wxString& path)
{
    std::ifstream in(path.fn_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// `file`'s primary picture as libheif decodes it in this process, where it
// chooses the first decoder it lists, and converts it to RGB(A) at the
// decoded depth, as heif-convert does for a PNG.
Decoded DecodeHere(const std::string& file)
{
    Decoded decoded;
    std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(),
                                                                        heif_context_free);
    heif_image_handle* handle = nullptr;
    heif_error error =
        heif_context_read_from_memory_without_copy(context.get(), file.data(), file.size(), nullptr);
    if (error.code == heif_error_Ok)
        error = heif_context_get_primary_image_handle(context.get(), &handle);
    heif_image* image = nullptr;
    if (error.code == heif_error_Ok) {
        decoded.alpha = heif_image_handle_has_alpha_channel(handle);
        decoded.bits = heif_image_handle_get_luma_bits_per_pixel(handle);
        const heif_chroma chroma =
            decoded.bits > 8
                ? (decoded.alpha ? heif_chroma_interleaved_RRGGBBAA_BE
                                 : heif_chroma_interleaved_RRGGBB_BE)
                : (decoded.alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB);
        error = heif_decode_image(handle, &image, heif_colorspace_RGB, chroma, nullptr);
        heif_image_handle_release(handle);
    }
    decoded.error = error.code;
    decoded.message = error.message;
    if (!image)
        return decoded;
    decoded.width = heif_image_get_width(image, heif_channel_interleaved);
    decoded.height = heif_image_get_height(image, heif_channel_interleaved);
    int stride = 0;
    const uint8_t* rows = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
    const int perRow = decoded.width * (decoded.alpha ? 4 : 3);
    for (int y = 0; y < decoded.height; ++y) {
        const uint8_t* row = rows + ptrdiff_t(y) * stride;
        for (int i = 0; i < perRow; ++i)
            decoded.samples.push_back(decoded.bits > 8 ? (row[2 * i] << 8) | row[2 * i + 1]
                                                       : row[i]);
    }
    heif_image_release(image);
    return decoded;
}

// The same picture as heif-convert decodes it: libheif in a process of its
// own, with libde265 alone, to a PNG (whose 16-bit samples hold the decoded
// ones shifted up).
Decoded DecodeWithLibde265(const TempDir& dir, const std::string& file, const Decoded& like)
{
    const wxString heic = dir.File("theirs.heic");
    WriteBytes(heic, file);
    const wxString png = dir.File("theirs.png");
    RunTool({"heif-convert", heic, png});
    const wxString raw = dir.File("theirs.raw");
    RunConvert({png, "-endian", "MSB", "-depth", like.bits > 8 ? "16" : "8",
                (like.alpha ? "rgba:" : "rgb:") + raw});
    const std::string bytes = ReadWhole(raw);
    Decoded decoded = like;
    decoded.samples.clear();
    const int shift = like.bits > 8 ? 16 - like.bits : 0;
    if (like.bits > 8)
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
            decoded.samples.push_back(
                ((uint8_t(bytes[i]) << 8) | uint8_t(bytes[i + 1])) >> shift);
    else
        for (const char byte : bytes)
            decoded.samples.push_back(uint8_t(byte));
    return decoded;
}

// Ours decoded `file` as libde265 does, every sample within one level.
void ExpectLibde265sPicture(const TempDir& dir, const std::string& file, int width, int height,
                            int bits)
{
    const Decoded ours = DecodeHere(file);
    ASSERT_EQ(ours.error, heif_error_Ok) << ours.message;
    EXPECT_EQ(ours.width, width);
    EXPECT_EQ(ours.height, height);
    EXPECT_EQ(ours.bits, bits);
    const Decoded theirs = DecodeWithLibde265(dir, file, ours);
    ASSERT_EQ(ours.samples.size(), theirs.samples.size());
    int largest = 0;
    for (size_t i = 0; i < ours.samples.size(); ++i)
        largest = std::max(largest, std::abs(ours.samples[i] - theirs.samples[i]));
    EXPECT_LE(largest, 1);
}

// A HEIC file heif-enc makes of ImageMagick's plasma at `size`, through a
// PNG of `bits` (8, or 16 for HEVC's 10).
std::string HeicOfPlasma(const TempDir& dir, const wxString& size, int seed, int bits,
                         const std::vector<wxString>& pictureOptions = {},
                         const std::vector<wxString>& encoderOptions = {})
{
    const wxString png = dir.File("source.png");
    std::vector<wxString> picture{"-size", size, "-seed", wxString::Format("%d", seed),
                                  "plasma:fractal"};
    picture.insert(picture.end(), pictureOptions.begin(), pictureOptions.end());
    picture.insert(picture.end(), {"-depth", wxString::Format("%d", bits)});
    picture.push_back(png);
    RunConvert(picture);
    const wxString heic = dir.File("picture.heic");
    std::vector<wxString> command{"heif-enc", "-q", "60"};
    command.insert(command.end(), encoderOptions.begin(), encoderOptions.end());
    command.insert(command.end(), {"-o", heic, png});
    RunTool(command);
    return ReadWhole(heic);
}

}  // namespace

// libheif chooses ours first, and ours gives it libde265's pictures, at
// the same depth and size. heif-enc codes sides of at least 64, even ones,
// cropping the picture to its size: odd ones then come of the crop, and
// chroma planes of odd sides of 4:2:0 and 4:2:2 pictures.
TEST_F(HevcDecoder, GivesLibde265sPictures)
{
    const heif_decoder_descriptor* first = nullptr;
    ASSERT_GE(heif_get_decoder_descriptors(heif_compression_HEVC, &first, 1), 1);
    EXPECT_STREQ(heif_decoder_descriptor_get_id_name(first), "libavcodec-single-thread");
    SKIP_WITHOUT_EXTERNAL_TOOLS();
    const struct {
        const char* name;
        const char* size;
        std::vector<wxString> picture;  // convert's options
        std::vector<wxString> encoder;  // heif-enc's
        int width, height, bits;
    } cases[] = {
        {"4:2:0, odd sides", "33x17", {}, {}, 33, 17, 8},
        {"4:2:0, chroma of odd sides", "130x70", {}, {}, 130, 70, 8},
        {"4:4:4, odd sides", "67x65", {}, {"-p", "chroma=444"}, 67, 65, 8},
        {"4:2:2 at 10 bits, chroma of odd sides", "98x66", {}, {"-p", "chroma=422"}, 98, 66, 10},
        {"4:4:4 at 10 bits", "15x9", {}, {"-p", "chroma=444"}, 15, 9, 10},
        {"4:2:0 at 10 bits, limited range", "64x40", {}, {"--full_range_flag", "0"}, 64, 40, 10},
        {"alpha (a picture of luma alone)", "31x21",
         {"-alpha", "set", "-channel", "A", "-fx", "i/w"}, {}, 31, 21, 8},
        {"without loss", "16x16", {}, {"-L", "-p", "chroma=444", "--matrix_coefficients=0"}, 16,
         16, 8},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string heic =
            HeicOfPlasma(dir, c.size, 7, c.bits > 8 ? 16 : 8, c.picture, c.encoder);
        ExpectLibde265sPicture(dir, heic, c.width, c.height, c.bits);
    }
}

// A grid of tiles, as phones write their photos, is put together of ours
// as of libde265's tiles, the right and bottom ones cut by the grid's size.
TEST_F(HevcDecoder, GivesLibde265sGridOfTiles)
{
    SKIP_WITHOUT_EXTERNAL_TOOLS();
    TempDir dir;
    for (const int bits : {8, 10}) {
        SCOPED_TRACE(bits);
        std::vector<HeicPicture> tiles;
        for (int seed = 1; seed <= 6; ++seed)
            tiles.push_back(PictureOfHeic(HeicOfPlasma(dir, "64x64", seed, bits == 8 ? 8 : 16)));
        ASSERT_FALSE(tiles[0].hvcC.empty());
        ASSERT_FALSE(tiles[0].data.empty());
        ExpectLibde265sPicture(dir, HeicGridFile(tiles, 3, 64, 64, 181, 101), 181, 101, bits);
    }
}
