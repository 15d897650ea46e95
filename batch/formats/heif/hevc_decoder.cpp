#include "batch/formats/heif/hevc_decoder.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
#include <libavutil/pixdesc.h>
}
#include <libheif/heif.h>
#include <libheif/heif_plugin.h>

#include "batch/base/pixel_size.h"
#include "batch/formats/heif/decoding_threads.h"

namespace {

struct HevcDecoder {
    AVCodecContext* codec = nullptr;
    AVCodecParserContext* parser = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* received = nullptr;
    AVFrame* picture = nullptr;  // the last one out, as libde265 gives it
    // As libheif pushes it, each unit's length made a start code: the
    // parser then finds where one picture ends and the next begins.
    std::vector<uint8_t> stream;
};

heif_error Outcome(heif_error_code code, const char* message)
{
    return {code, heif_suberror_Unspecified, message};
}

heif_error Ok()
{
    return Outcome(heif_error_Ok, "Success");
}

heif_error Damaged()
{
    return Outcome(heif_error_Decoder_plugin_error, "the HEVC data is damaged");
}

const char* Name()
{
    return "libavcodec HEVC";
}

int Priority(heif_compression_format format)
{
    // Above the 100 of libheif's libde265 decoder.
    return format == heif_compression_HEVC ? 120 : 0;
}

void FreeDecoder(void* raw)
{
    auto* decoder = static_cast<HevcDecoder*>(raw);
    if (!decoder)
        return;
    av_frame_free(&decoder->picture);
    av_frame_free(&decoder->received);
    av_packet_free(&decoder->packet);
    if (decoder->parser)
        av_parser_close(decoder->parser);
    avcodec_free_context(&decoder->codec);
    delete decoder;
}

heif_error NewDecoder(void** made)
{
    const AVCodec* hevc = avcodec_find_decoder(AV_CODEC_ID_HEVC);
    if (!hevc)
        return Outcome(heif_error_Decoder_plugin_error, "libavcodec has no HEVC decoder");
    std::unique_ptr<HevcDecoder, decltype(&FreeDecoder)> decoder(new HevcDecoder, FreeDecoder);
    decoder->codec = avcodec_alloc_context3(hevc);
    decoder->parser = av_parser_init(AV_CODEC_ID_HEVC);
    decoder->packet = av_packet_alloc();
    decoder->received = av_frame_alloc();
    decoder->picture = av_frame_alloc();
    if (!decoder->codec || !decoder->parser || !decoder->packet || !decoder->received ||
        !decoder->picture)
        return Outcome(heif_error_Memory_allocation_error, "libavcodec could not start");
    AVCodecContext& codec = *decoder->codec;
    // Rows of one picture side by side where idle workers are lent: the
    // wavefronts x265 writes by default.
    codec.thread_count = static_cast<int>(DecodingThreads::OfThisThread());
    codec.thread_type = FF_THREAD_SLICE;
    // A damaged slice fails the picture instead of being concealed.
    codec.err_recognition |= AV_EF_EXPLODE;
    // The conformance window exactly, even where its left or top edge
    // leaves the rows unaligned.
    codec.flags |= AV_CODEC_FLAG_UNALIGNED;
    codec.max_pixels = kMaxArea;
    if (avcodec_open2(&codec, hevc, nullptr) < 0)
        return Outcome(heif_error_Decoder_plugin_error, "libavcodec could not start");
    *made = decoder.release();
    return Ok();
}

heif_error PushData(void* raw, const void* data, size_t size)
{
    auto& stream = static_cast<HevcDecoder*>(raw)->stream;
    const auto* bytes = static_cast<const uint8_t*>(data);
    // libheif writes every unit's length in 4 bytes, as its hvcC headers do.
    constexpr uint8_t kStartCode[4] = {0, 0, 0, 1};
    for (size_t at = 0; at < size;) {
        if (size - at < 4)
            return Damaged();
        const size_t length = (size_t{bytes[at]} << 24) | (size_t{bytes[at + 1]} << 16) |
                              (size_t{bytes[at + 2]} << 8) | bytes[at + 3];
        at += 4;
        if (length > size - at)
            return Damaged();
        stream.insert(stream.end(), kStartCode, kStartCode + 4);
        stream.insert(stream.end(), bytes + at, bytes + at + length);
        at += length;
    }
    return Ok();
}

// Takes every picture the decoder has ready, keeping the last.
int ReceivePictures(HevcDecoder& decoder)
{
    for (;;) {
        const int result = avcodec_receive_frame(decoder.codec, decoder.received);
        if (result < 0)
            return result == AVERROR(EAGAIN) || result == AVERROR_EOF ? 0 : result;
        av_frame_unref(decoder.picture);
        av_frame_move_ref(decoder.picture, decoder.received);
    }
}

// Sends one picture's units (none: the end of the stream).
int SendPicture(HevcDecoder& decoder, uint8_t* units, int size)
{
    AVPacket& packet = *decoder.packet;
    packet.data = units;
    packet.size = size;
    const int result = avcodec_send_packet(decoder.codec, size ? &packet : nullptr);
    return result < 0 ? result : ReceivePictures(decoder);
}

int DecodeStream(HevcDecoder& decoder)
{
    // libheif refuses a picture's data of 2 GB or more before it gets here.
    if (decoder.stream.size() > size_t{INT32_MAX} - AV_INPUT_BUFFER_PADDING_SIZE)
        return AVERROR_INVALIDDATA;
    int left = static_cast<int>(decoder.stream.size());
    // The parser and decoder read a little past the end, in bulk.
    decoder.stream.resize(decoder.stream.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    const uint8_t* rest = decoder.stream.data();
    // What libheif pushed goes in first; then nothing, which makes the
    // parser give up the picture it holds.
    for (;;) {
        const bool flushing = left == 0;
        uint8_t* units = nullptr;
        int size = 0;
        const int used = av_parser_parse2(decoder.parser, decoder.codec, &units, &size, rest, left,
                                          AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
        if (used < 0 || (!flushing && used == 0 && size == 0))
            return AVERROR_INVALIDDATA;
        rest += used;
        left -= used;
        if (size > 0) {
            const int result = SendPicture(decoder, units, size);
            if (result < 0)
                return result;
        } else if (flushing) {
            return SendPicture(decoder, nullptr, 0);
        }
    }
}

struct PlaneLayout {
    heif_colorspace colorspace = heif_colorspace_YCbCr;
    heif_chroma chroma = heif_chroma_444;
    int planes = 3;
    int bits = 8;
    // Each side of a chroma plane is the luma's shifted right by these.
    int chromaShiftAcross = 0, chromaShiftDown = 0;
};

// How libheif is to hold a picture of `format`; false for a format an HEVC
// stream does not decode to.
bool LayoutOf(int format, PlaneLayout& layout)
{
    const AVPixFmtDescriptor* described = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(format));
    constexpr uint64_t kNotPlainYuv = AV_PIX_FMT_FLAG_BE | AV_PIX_FMT_FLAG_PAL |
                                      AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_RGB |
                                      AV_PIX_FMT_FLAG_ALPHA | AV_PIX_FMT_FLAG_FLOAT |
                                      AV_PIX_FMT_FLAG_BAYER | AV_PIX_FMT_FLAG_BITSTREAM;
    if (!described || (described->flags & kNotPlainYuv) || described->comp[0].depth > 16)
        return false;
    layout.bits = described->comp[0].depth;
    if (described->nb_components == 1) {
        layout.colorspace = heif_colorspace_monochrome;
        layout.chroma = heif_chroma_monochrome;
        layout.planes = 1;
        return true;
    }
    if (described->nb_components != 3 || !(described->flags & AV_PIX_FMT_FLAG_PLANAR))
        return false;
    layout.chromaShiftAcross = described->log2_chroma_w;
    layout.chromaShiftDown = described->log2_chroma_h;
    if (layout.chromaShiftAcross == 1 && layout.chromaShiftDown == 1)
        layout.chroma = heif_chroma_420;
    else if (layout.chromaShiftAcross == 1 && layout.chromaShiftDown == 0)
        layout.chroma = heif_chroma_422;
    else if (layout.chromaShiftAcross == 0 && layout.chromaShiftDown == 0)
        layout.chroma = heif_chroma_444;
    else
        return false;
    return true;
}

// The colours as the stream's parameters describe them; a value libheif
// does not know leaves its default.
heif_error DescribeColours(const AVFrame& frame, heif_image* image)
{
    heif_color_profile_nclx* nclx = heif_nclx_color_profile_alloc();
    heif_nclx_color_profile_set_color_primaries(nclx, static_cast<uint16_t>(frame.color_primaries));
    heif_nclx_color_profile_set_transfer_characteristics(nclx,
                                                         static_cast<uint16_t>(frame.color_trc));
    heif_nclx_color_profile_set_matrix_coefficients(nclx, static_cast<uint16_t>(frame.colorspace));
    nclx->full_range_flag = frame.color_range == AVCOL_RANGE_JPEG;
    const heif_error error = heif_image_set_nclx_color_profile(image, nclx);
    heif_nclx_color_profile_free(nclx);
    return error;
}

heif_error CopyPlanes(const AVFrame& frame, const PlaneLayout& layout, heif_image* image)
{
    const heif_channel channels[3] = {heif_channel_Y, heif_channel_Cb, heif_channel_Cr};
    const int bytesPerSample = layout.bits > 8 ? 2 : 1;
    for (int c = 0; c < layout.planes; ++c) {
        // Rounded up: the last column and row of an odd side have their own.
        const int across = c > 0 ? layout.chromaShiftAcross : 0;
        const int down = c > 0 ? layout.chromaShiftDown : 0;
        const int width = (frame.width + (1 << across) - 1) >> across;
        const int height = (frame.height + (1 << down) - 1) >> down;
        const heif_error error =
            heif_image_add_plane(image, channels[c], width, height, layout.bits);
        if (error.code != heif_error_Ok)
            return error;
        int stride = 0;
        uint8_t* to = heif_image_get_plane(image, channels[c], &stride);
        const uint8_t* from = frame.data[c];
        for (int y = 0; y < height; ++y)
            std::memcpy(to + size_t(y) * stride, from + ptrdiff_t(y) * frame.linesize[c],
                        size_t(width) * bytesPerSample);
    }
    return Ok();
}

heif_error DecodeImage(void* raw, heif_image** out)
{
    auto& decoder = *static_cast<HevcDecoder*>(raw);
    if (DecodeStream(decoder) < 0)
        return Damaged();
    const AVFrame& frame = *decoder.picture;
    if (!frame.data[0] || frame.width <= 0 || frame.height <= 0)
        return Outcome(heif_error_Decoder_plugin_error, "the HEVC data holds no picture");
    PlaneLayout layout{};
    if (!LayoutOf(frame.format, layout))
        return Outcome(heif_error_Unsupported_feature,
                       "the HEVC picture's samples are of a kind not supported");
    heif_image* image = nullptr;
    heif_error error =
        heif_image_create(frame.width, frame.height, layout.colorspace, layout.chroma, &image);
    if (error.code != heif_error_Ok)
        return error;
    error = DescribeColours(frame, image);
    if (error.code == heif_error_Ok)
        error = CopyPlanes(frame, layout, image);
    if (error.code != heif_error_Ok) {
        heif_image_release(image);
        return error;
    }
    *out = image;
    return Ok();
}

void SetStrictDecoding(void*, int) {}

// Version 3 of libheif's decoder interface, as libheif 1.15 knows it.
const heif_decoder_plugin kHevcDecoder = {3,
                                          Name,
                                          nullptr,
                                          nullptr,
                                          Priority,
                                          NewDecoder,
                                          FreeDecoder,
                                          PushData,
                                          DecodeImage,
                                          SetStrictDecoding,
                                          "libavcodec"};

}  // namespace

void RegisterHevcDecoder()
{
    // Its reasons reach the person as this decoder's own messages; on the
    // console they would only break into the run's progress lines.
    av_log_set_level(AV_LOG_QUIET);
    heif_register_decoder_plugin(&kHevcDecoder);
}
