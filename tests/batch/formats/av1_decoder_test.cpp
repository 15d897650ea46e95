/*
 * Checks a libheif AV1 decoder plugin against libheif's built-in dav1d by decoding the same AVIF
 * file twice and comparing the pixels byte for byte. Each test makes a PNG with a fixed seed, has
 * avifenc encode it, and passes the result to DecodeWith, which picks the decoder by its id. The
 * plugin has to be registered after heif_init and before the first decode, since libheif looks
 * decoders up in a list shared by the whole process. The second test compares the plugin with
 * itself, without and then with lent threads.
 */
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <libheif/heif.h>

#include "batch/formats/avif/av1_decoder.h"
#include "batch/formats/heif/decoding_threads.h"
#include "tests/support/external_tools.h"
#include "tests/support/test_images.h"

namespace {

struct Decoded {
    int width = 0, height = 0;
    std::vector<uint8_t> rows;  // interleaved, as libheif converts them
};

// `path`'s primary picture, decoded to 8-bit RGB (RGBA with alpha) by the
// AV1 decoder of libheif's with id `decoderId`.
Decoded DecodeWith(const wxString& path, const char* decoderId)
{
    Decoded decoded;
    // Freed on every return path, while the handle, options and image below are plain pointers
    // that have to be released by hand.
    std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(),
                                                                        heif_context_free);
    heif_image_handle* handle = nullptr;
    EXPECT_EQ(heif_context_read_from_file(context.get(), path.utf8_str(), nullptr).code,
              heif_error_Ok);
    EXPECT_EQ(heif_context_get_primary_image_handle(context.get(), &handle).code, heif_error_Ok);
    // The EXPECTs above record a failure but carry on, so a null handle has to end the decode
    // here; the caller then gets a 0 x 0 picture with no rows.
    if (!handle)
        return decoded;
    const bool alpha = heif_image_handle_has_alpha_channel(handle);
    heif_decoding_options* options = heif_decoding_options_alloc();
    // Naming the decoder overrides libheif's choice by priority; without it both decodes would use
    // the same one.
    options->decoder_id = decoderId;
    heif_image* image = nullptr;
    const heif_error error =
        heif_decode_image(handle, &image, heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                          options);
    heif_decoding_options_free(options);
    heif_image_handle_release(handle);
    EXPECT_EQ(error.code, heif_error_Ok) << decoderId << ": " << error.message;
    if (!image)
        return decoded;
    decoded.width = heif_image_get_width(image, heif_channel_interleaved);
    decoded.height = heif_image_get_height(image, heif_channel_interleaved);
    int stride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
    const size_t rowBytes = size_t(decoded.width) * (alpha ? 4 : 3);
    // Rows are copied one at a time because the stride may be longer than the pixels: 33 RGB
    // pixels are 99 bytes, and padding after them would spoil the comparison.
    for (int y = 0; y < decoded.height; ++y)
        decoded.rows.insert(decoded.rows.end(), plane + size_t(y) * stride,
                            plane + size_t(y) * stride + rowBytes);
    heif_image_release(image);
    return decoded;
}

}  // namespace

// Our AV1 decoder gives libheif the very pictures its own dav1d decoder
// does, whatever the chroma, depth, range and alpha, odd sizes included;
// and libheif chooses it first.
TEST(Av1Decoder, GivesLibheifsOwnPictures)
{
    heif_init(nullptr);
    RegisterAv1Decoder();
    const struct {
        const char* name;
        std::vector<wxString> options;  // avifenc's
        bool alpha;
    } cases[] = {
        {"420 with alpha", {"-y", "420"}, true},
        {"422 at 10 bits", {"-y", "422", "-d", "10"}, false},
        {"444", {"-y", "444"}, false},
        {"grey", {"-y", "400"}, false},
        {"limited range", {"-y", "420", "-r", "limited"}, false},
    };
    const heif_decoder_descriptor* first = nullptr;
    // libheif lists decoders by falling priority, so asking for just one gives the one it would
    // choose by itself.
    ASSERT_GE(heif_get_decoder_descriptors(heif_compression_AV1, &first, 1), 1);
    EXPECT_STREQ(heif_decoder_descriptor_get_id_name(first), "dav1d-toskavel");
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString png = dir.File("source.png");
        // Both sides are odd so that subsampled chroma has to round up: at 4:2:0, 33 x 17 has
        // chroma planes of 17 x 9.
        std::vector<wxString> picture{"-size", "33x17", "-seed", "7", "plasma:fractal"};
        if (c.alpha)
            picture.insert(picture.end(), {"-alpha", "set", "-channel", "A", "-fx", "i/w"});
        picture.push_back(png);
        RunConvert(picture);
        std::vector<wxString> command{"avifenc", "-s", "9"};
        command.insert(command.end(), c.options.begin(), c.options.end());
        command.push_back(png);
        const wxString avif = dir.File("picture.avif");
        command.push_back(avif);
        RunTool(command);

        const Decoded theirs = DecodeWith(avif, "dav1d");
        const Decoded ours = DecodeWith(avif, "dav1d-toskavel");
        // Sizes are asserted first, as two failed decodes would both have empty rows and compare
        // equal.
        ASSERT_EQ(ours.width, 33);
        ASSERT_EQ(ours.height, 17);
        EXPECT_EQ(ours.rows.size(), size_t(33 * 17 * (c.alpha ? 4 : 3)));
        EXPECT_TRUE(ours.rows == theirs.rows);
    }
    heif_deinit();
}

// Lent idle workers, dav1d decodes with threads of its own in their place:
// the very picture of one thread.
TEST(Av1Decoder, DecodesWithLentThreadsThePictureOfOne)
{
    SKIP_WITHOUT_EXTERNAL_TOOLS();
    heif_init(nullptr);
    RegisterAv1Decoder();
    TempDir dir;
    const wxString png = dir.File("source.png");
    RunConvert({"-size", "400x300", "-seed", "9", "plasma:fractal", png});
    const wxString avif = dir.File("picture.avif");
    // Each option is a base 2 logarithm, so 1 and 1 ask for two rows and two columns of tiles,
    // which threads can decode side by side.
    RunTool({"avifenc", "-s", "9", "--tilerowslog2", "1", "--tilecolslog2", "1", png, avif});
    const Decoded alone = DecodeWith(avif, "dav1d-toskavel");
    ASSERT_EQ(alone.width, 400);
    // Made only after the first decode, which has to run without lent threads, and named so that
    // it lives through the second.
    const DecodingThreads threads(3);
    const Decoded lent = DecodeWith(avif, "dav1d-toskavel");
    EXPECT_EQ(lent.width, 400);
    EXPECT_TRUE(lent.rows == alone.rows);
    heif_deinit();
}
