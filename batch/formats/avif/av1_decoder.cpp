/*
 * Plugs dav1d into libheif through a table of callbacks. libheif asks for a decoder, pushes the
 * compressed bytes into it, asks for the picture and frees it, and the Av1Decoder passed along as
 * a raw pointer carries the state between these calls. Nothing is decoded while bytes arrive:
 * DecodeImage sends the gathered stream to dav1d, then copies the planes it gets into a new
 * libheif image.
 */
#include "batch/formats/avif/av1_decoder.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <dav1d/dav1d.h>
#include <libheif/heif.h>
#include <libheif/heif_plugin.h>

#include "batch/base/pixel_size.h"
#include "batch/formats/heif/decoding_threads.h"

namespace {

// Owned by libheif between NewDecoder and FreeDecoder, which sees it only as a void pointer.
struct Av1Decoder {
    Dav1dContext* context = nullptr;
    std::vector<uint8_t> data;  // as libheif pushes it: the picture's whole stream
};

// heif_error keeps just the pointer to its message, so pass string literals or other text that
// outlives the call.
heif_error Outcome(heif_error_code code, const char* message)
{
    return {code, heif_suberror_Unspecified, message};
}

heif_error Ok()
{
    return Outcome(heif_error_Ok, "Success");
}

const char* Name()
{
    return "dav1d";
}

// 0 tells libheif that the format is not handled here.
int Priority(heif_compression_format format)
{
    // Above the 150 of libheif's own dav1d decoder.
    return format == heif_compression_AV1 ? 160 : 0;
}

heif_error NewDecoder(void** made)
{
    Dav1dSettings settings;
    dav1d_default_settings(&settings);
    // Read from the calling thread and fixed for this decoder's whole life, so the lent threads
    // must be set before libheif makes the decoder.
    settings.n_threads = static_cast<int>(DecodingThreads::OfThisThread());
    // With a delay of one frame dav1d does not hold a picture back to work on several frames at
    // once.
    settings.max_frame_delay = 1;
    settings.all_layers = 0;
    // A limit in pixels: dav1d refuses a larger frame instead of allocating it.
    settings.frame_size_limit = static_cast<unsigned>(kMaxArea);
    auto decoder = std::make_unique<Av1Decoder>();
    // If opening fails, the unique_ptr frees the struct. On success, release() hands it to
    // libheif, and FreeDecoder must end it.
    if (dav1d_open(&decoder->context, &settings) != 0)
        return Outcome(heif_error_Decoder_plugin_error, "dav1d could not start");
    *made = decoder.release();
    return Ok();
}

void FreeDecoder(void* raw)
{
    auto* decoder = static_cast<Av1Decoder*>(raw);
    if (!decoder)
        return;
    if (decoder->context)
        dav1d_close(&decoder->context);
    delete decoder;
}

// May be called several times, each call appending. Growing the vector can move its bytes, so
// dav1d is given a pointer to them only in DecodePicture, once all have arrived.
heif_error PushData(void* raw, const void* data, size_t size)
{
    auto& stream = static_cast<Av1Decoder*>(raw)->data;
    const auto* bytes = static_cast<const uint8_t*>(data);
    stream.insert(stream.end(), bytes, bytes + size);
    return Ok();
}

// The stream stays in the decoder until it is freed: dav1d reads it in place.
void KeepStream(const uint8_t*, void*) {}

// Sends the whole stream, taking the picture as soon as one comes out.
int DecodePicture(Av1Decoder& decoder, Dav1dPicture& picture)
{
    Dav1dData data{};
    // Wraps the vector's bytes without copying, so the vector must not change while dav1d may
    // still read them.
    int result = dav1d_data_wrap(&data, decoder.data.data(), decoder.data.size(), KeepStream,
                                 nullptr);
    if (result < 0)
        return result;
    // A second round in which dav1d neither takes data nor gives a picture
    // means the stream holds none (a damaged file must not keep it asking).
    for (int idleRounds = 0; idleRounds < 2;) {
        // Compared after the round to see whether dav1d took anything. When the first send takes
        // it all, that round is not idle. The next two have 0 bytes before and after, so they
        // count as idle and end the loop if no picture comes.
        const size_t unsent = data.sz;
        if (unsent) {
            result = dav1d_send_data(decoder.context, &data);
            // EAGAIN means that dav1d wants a picture fetched before it takes more, so the loop
            // goes on to ask for one. Other errors end it.
            if (result < 0 && result != DAV1D_ERR(EAGAIN))
                break;
        }
        result = dav1d_get_picture(decoder.context, &picture);
        // Leaves with a picture (0) or a real error. Just EAGAIN, no picture yet, goes round
        // again.
        if (result != DAV1D_ERR(EAGAIN))
            break;
        if (data.sz == unsent)
            ++idleRounds;
    }
    // Bytes that dav1d did not take still hold a reference, which is dropped here.
    if (data.sz)
        dav1d_data_unref(&data);
    return result;
}

heif_error DecodeImage(void* raw, heif_image** out)
{
    auto& decoder = *static_cast<Av1Decoder*>(raw);
    Dav1dPicture picture{};
    // EAGAIN is negative too, so a stream that ended without a picture fails here.
    if (DecodePicture(decoder, picture) < 0)
        return Outcome(heif_error_Decoder_plugin_error, "the AV1 data could not be decoded");

    heif_colorspace colorspace = heif_colorspace_YCbCr;
    heif_chroma chroma;
    switch (picture.p.layout) {
    case DAV1D_PIXEL_LAYOUT_I420:
        chroma = heif_chroma_420;
        break;
    case DAV1D_PIXEL_LAYOUT_I422:
        chroma = heif_chroma_422;
        break;
    case DAV1D_PIXEL_LAYOUT_I444:
        chroma = heif_chroma_444;
        break;
    default:
        chroma = heif_chroma_monochrome;
        colorspace = heif_colorspace_monochrome;
    }
    heif_image* image = nullptr;
    heif_error error = heif_image_create(picture.p.w, picture.p.h, colorspace, chroma, &image);
    if (error.code == heif_error_Ok) {
        // The colours as the stream's sequence header describes them; a
        // value libheif does not know leaves its own default.
        heif_color_profile_nclx* nclx = heif_nclx_color_profile_alloc();
        heif_nclx_color_profile_set_color_primaries(nclx, picture.seq_hdr->pri);
        heif_nclx_color_profile_set_transfer_characteristics(nclx, picture.seq_hdr->trc);
        heif_nclx_color_profile_set_matrix_coefficients(nclx, picture.seq_hdr->mtrx);
        nclx->full_range_flag = picture.seq_hdr->color_range != 0;
        error = heif_image_set_nclx_color_profile(image, nclx);
        heif_nclx_color_profile_free(nclx);
    }
    const int planes = chroma == heif_chroma_monochrome ? 1 : 3;
    const heif_channel channels[3] = {heif_channel_Y, heif_channel_Cb, heif_channel_Cr};
    // Above 8 bits, both libraries store a sample in two bytes, so a row of 100 samples at 10 bits
    // is 200 bytes.
    const int bytesPerSample = picture.p.bpc > 8 ? 2 : 1;
    for (int c = 0; c < planes && error.code == heif_error_Ok; ++c) {
        // Luma is always full size. 4:2:0 halves the colour planes both ways, 4:2:2 their width
        // alone.
        const bool across = c > 0 && picture.p.layout != DAV1D_PIXEL_LAYOUT_I444;
        const bool down = c > 0 && picture.p.layout == DAV1D_PIXEL_LAYOUT_I420;
        // Odd sizes round up so that the last column and row keep their colour: a 5 x 5 picture
        // has 3 x 3 colour planes in 4:2:0 and 3 x 5 in 4:2:2.
        const int width = across ? (picture.p.w + 1) / 2 : picture.p.w;
        const int height = down ? (picture.p.h + 1) / 2 : picture.p.h;
        error = heif_image_add_plane(image, channels[c], width, height, picture.p.bpc);
        if (error.code != heif_error_Ok)
            break;
        int stride = 0;
        uint8_t* to = heif_image_get_plane(image, channels[c], &stride);
        const auto* from = static_cast<const uint8_t*>(picture.data[c]);
        // dav1d gives one stride for luma and one shared by both colour planes. It is signed, so
        // the row offset is computed as a signed value.
        const ptrdiff_t fromStride = picture.stride[c > 0 ? 1 : 0];
        // The two strides can differ through padding, so rows are copied one by one, and just
        // their visible samples.
        for (int y = 0; y < height; ++y)
            std::memcpy(to + size_t(y) * stride, from + y * fromStride,
                        size_t(width) * bytesPerSample);
    }
    // Has to follow the copying: the planes and the sequence header read above belong to this
    // picture. It is reached on errors as well.
    dav1d_picture_unref(&picture);
    if (error.code != heif_error_Ok) {
        // libheif gets the image through `out` on success alone, so a partly filled one is
        // released here.
        heif_image_release(image);
        return error;
    }
    *out = image;
    return Ok();
}

// The strictness flag is accepted and ignored.
void SetStrictDecoding(void*, int) {}

// Version 3 of libheif's decoder interface, as libheif 1.15 knows it.
const heif_decoder_plugin kAv1Decoder = {3,
                                         Name,
                                         nullptr,
                                         nullptr,
                                         Priority,
                                         NewDecoder,
                                         FreeDecoder,
                                         PushData,
                                         DecodeImage,
                                         SetStrictDecoding,
                                         "dav1d-toskavel"};

}  // namespace

void RegisterAv1Decoder()
{
    // libheif keeps this pointer, so the table must have static lifetime.
    heif_register_decoder_plugin(&kAv1Decoder);
}
