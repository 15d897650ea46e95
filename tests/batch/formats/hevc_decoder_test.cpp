#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <libheif/heif.h>

#include "batch/formats/heif/decoding_threads.h"
#include "batch/formats/heif/heif_handler.h"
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
// decoded depth, as heif-convert does for a PNG; a grid's tiles on as many
// threads of libheif's as `threads`.
Decoded DecodeHere(const std::string& file, int threads = 1)
{
    Decoded decoded;
    std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(),
                                                                        heif_context_free);
    heif_context_set_max_decoding_threads(context.get(), threads);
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

// Where the coded slice of a one-picture HEIC of heif-enc's starts (its
// length field) in the file, and how long it is.
struct SliceAt {
    size_t lengthField = 0;
    size_t length = 0;
};

SliceAt SliceOf(const std::string& file)
{
    const auto read32 = [&](size_t at) {
        return size_t(uint8_t(file[at])) << 24 | size_t(uint8_t(file[at + 1])) << 16 |
               size_t(uint8_t(file[at + 2])) << 8 | uint8_t(file[at + 3]);
    };
    const size_t mdat = file.rfind("mdat");
    for (size_t at = mdat + 4; at + 5 <= file.size(); at += 4 + read32(at)) {
        const int type = (uint8_t(file[at + 4]) >> 1) & 0x3F;
        if (type < 32)
            return {at, read32(at)};
    }
    return {};
}

void Write32(std::string& file, size_t at, size_t value)
{
    for (int i = 0; i < 4; ++i)
        file[at + size_t(i)] = char((value >> (24 - 8 * i)) & 0xFF);
}

// Makes the `length` bytes at `at` a unit of filler data, which decoders
// pass over.
void MakeFiller(std::string& file, size_t at, size_t length)
{
    Write32(file, at, length - 4);
    file[at + 4] = char(38 << 1);
    file[at + 5] = 1;
    std::fill(file.begin() + long(at + 6), file.begin() + long(at + length), char(0xFF));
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
    EXPECT_STREQ(heif_decoder_descriptor_get_id_name(first), "libavcodec");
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
        {"alpha at 10 bits", "31x21", {"-alpha", "set", "-channel", "A", "-fx", "j/h"}, {}, 31,
         21, 10},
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

// The HEIC handler gives libheif our decoder as it starts libheif.
TEST(HevcDecoderOfTheHandler, IsLibheifsFirst)
{
    const HeifHandler handler;
    const heif_decoder_descriptor* first = nullptr;
    ASSERT_GE(heif_get_decoder_descriptors(heif_compression_HEVC, &first, 1), 1);
    EXPECT_STREQ(heif_decoder_descriptor_get_id_name(first), "libavcodec");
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

// Lent idle workers, libavcodec decodes a picture's rows side by side, and
// libheif a grid's tiles: the very samples of one thread.
TEST_F(HevcDecoder, DecodesWithLentThreadsTheSamplesOfOne)
{
    SKIP_WITHOUT_EXTERNAL_TOOLS();
    TempDir dir;
    std::vector<HeicPicture> tiles;
    for (int seed = 1; seed <= 4; ++seed)
        tiles.push_back(PictureOfHeic(HeicOfPlasma(dir, "64x64", seed, 8)));
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"8 bits", HeicOfPlasma(dir, "720x480", 11, 8)},
        {"10 bits", HeicOfPlasma(dir, "360x420", 12, 16)},
        {"grid", HeicGridFile(tiles, 2, 64, 64, 120, 101)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Decoded alone = DecodeHere(c.file);
        ASSERT_EQ(alone.error, heif_error_Ok) << alone.message;
        const DecodingThreads threads(3);
        const Decoded helped = DecodeHere(c.file, 4);
        ASSERT_EQ(helped.error, heif_error_Ok) << helped.message;
        EXPECT_EQ(helped.width, alone.width);
        EXPECT_TRUE(helped.samples == alone.samples);
    }
}

// A damaged stream ends with a message, or where the damage cannot be told
// from picture data (a slice cut short, bits flipped in it: as libde265,
// libavcodec then decodes what the bits say), with a picture of its size;
// never with a crash or a hang.
TEST_F(HevcDecoder, EndsDamagedStreamsWithAMessage)
{
    SKIP_WITHOUT_EXTERNAL_TOOLS();
    TempDir dir;
    const std::string intact = HeicOfPlasma(dir, "200x120", 3, 8);
    const SliceAt slice = SliceOf(intact);
    ASSERT_GT(slice.length, 100u);
    using Damage = void (*)(std::string& file, size_t data, size_t length);
    const struct {
        const char* name;
        Damage damage;
        bool told;  // whether the damage can be told
    } cases[] = {
        {"the file cut short",
         [](std::string& file, size_t data, size_t length) { file.resize(data + length / 2); },
         true},
        {"a unit longer than the data",
         [](std::string& file, size_t data, size_t length) { Write32(file, data - 4, length + 99); },
         true},
        {"no slice",
         [](std::string& file, size_t data, size_t length) {
             MakeFiller(file, data - 4, length + 4);
         },
         true},
        {"the slice's header damaged",
         [](std::string& file, size_t data, size_t) { file[data + 2] = char(0xFF); }, true},
        {"the slice cut short",
         [](std::string& file, size_t data, size_t length) {
             Write32(file, data - 4, length / 2);
             MakeFiller(file, data + length / 2, length - length / 2);
         },
         false},
        {"bits flipped in the slice",
         [](std::string& file, size_t data, size_t length) {
             for (size_t at = data + length / 3; at < data + length; at += 7)
                 file[at] = char(file[at] ^ 0x5A);
         },
         false},
        {"the slice's bytes in another order",
         [](std::string& file, size_t data, size_t length) {
             std::reverse(file.begin() + long(data + 8), file.begin() + long(data + length));
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string damaged = intact;
        c.damage(damaged, slice.lengthField + 4, slice.length);
        const Decoded decoded = DecodeHere(damaged);
        if (c.told || decoded.error != heif_error_Ok) {
            EXPECT_NE(decoded.error, heif_error_Ok);
            EXPECT_FALSE(decoded.message.empty());
        } else {
            EXPECT_EQ(decoded.width, 200);
            EXPECT_EQ(decoded.height, 120);
        }
    }
}
