/*
 * Reads and writes WebP stills and animations as wxImages. Loading takes the rest of the stream
 * into memory and asks the header whether it is animated; a still is then decoded into buffers the
 * image keeps, while an animation is composed frame by frame on a canvas. Metadata, colour
 * profile, the lossless mark and frame timing travel as image options, which saving reads back.
 * Saving encodes into a byte buffer, adds the metadata chunks to that finished file and only then
 * writes to the stream, so a failed encode leaves the stream untouched.
 */
#include "batch/formats/webp/webp_handler.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <memory>

#include <webp/decode.h>
#include <webp/demux.h>
#include <webp/encode.h>
#include <webp/mux.h>
#include <wx/intl.h>
#include <wx/log.h>

#include "batch/base/owned.h"
#include "batch/base/spare_workers.h"
#include "batch/formats/bitmap_types.h"
#include "batch/formats/image_options.h"
#include "batch/formats/interleaved_pixels.h"
#include "batch/formats/stream_bytes.h"

namespace {

using Demuxer = Owned<WebPDemuxer, WebPDemuxDelete>;

// The demuxer points into `file` without copying it, so the bytes must outlive it. Null where they
// cannot be parsed.
Demuxer Demux(const Bytes& file)
{
    const WebPData data{file.data(), file.size()};
    return Demuxer(WebPDemux(&data));
}

// The payload of the first chunk with this name, copied because the iterator only points into the
// file. Empty where there is none, so a missing chunk and an empty one look the same to callers.
Bytes Chunk(WebPDemuxer* demux, const char* fourcc)
{
    WebPChunkIterator chunk;
    if (!WebPDemuxGetChunk(demux, fourcc, 1, &chunk))
        return Bytes();
    Bytes bytes(chunk.chunk.bytes, chunk.chunk.bytes + chunk.chunk.size);
    WebPDemuxReleaseChunkIterator(&chunk);
    return bytes;
}

// True when every frame is stored in the lossless format.
bool AllFramesLossless(WebPDemuxer* demux)
{
    WebPIterator frame;
    // libwebp numbers frames from 1; asking for 0 would give the last one.
    if (!WebPDemuxGetFrame(demux, 1, &frame))
        return false;
    bool lossless = true;
    do {
        // Each frame has a bitstream of its own, whose format is 1 for lossy and 2 for lossless.
        // One lossy or unreadable frame settles the answer and ends the loop.
        WebPBitstreamFeatures features;
        lossless = lossless &&
                   WebPGetFeatures(frame.fragment.bytes, frame.fragment.size, &features) ==
                       VP8_STATUS_OK &&
                   features.format == 2;
    } while (lossless && WebPDemuxNextFrame(&frame));
    WebPDemuxReleaseIterator(&frame);
    return lossless;
}

// What every image of the file carries along: metadata, and how it was stored.
void SetFileOptions(WebPDemuxer* demux, wxImage& image)
{
    // Chunk names are four bytes long, hence the space that fills up "XMP ".
    SetBytesOption(image, kImageOptionExif, Chunk(demux, "EXIF"));
    SetBytesOption(image, kImageOptionXmp, Chunk(demux, "XMP "));
    SetBytesOption(image, kImageOptionIccProfile, Chunk(demux, "ICCP"));
    image.SetOption(kImageOptionLossless, AllFramesLossless(demux) ? 1 : 0);
}

// Straight into the image's own pixels.
bool DecodeWithoutAlpha(const Bytes& file, wxSize size, WebPDecoderConfig& config, wxImage& image)
{
    if (!image.Create(size.x, size.y, false))
        return false;
    // With external memory libwebp writes its rows where it is told and allocates no output of its
    // own. wxImage keeps rows without padding, so the stride is exactly three bytes a pixel: 15
    // for a picture 5 wide.
    config.output.colorspace = MODE_RGB;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = image.GetData();
    config.output.u.RGBA.stride = 3 * size.x;
    config.output.u.RGBA.size = 3 * static_cast<size_t>(size.x) * static_cast<size_t>(size.y);
    if (WebPDecode(file.data(), file.size(), &config) == VP8_STATUS_OK)
        return true;
    // A failed decode may already have written some rows, so the image is emptied rather than
    // handed back half filled.
    image.Destroy();
    return false;
}

// The toolkit keeps alpha apart from the colours. libwebp decodes both into
// one block that then becomes the image's colours: they are packed down in
// place (no pixel is written before it is read) and the block shrunk, so no
// second picture is made.
bool DecodeWithAlpha(const Bytes& file, wxSize size, WebPDecoderConfig& config, wxImage& image)
{
    const size_t count = static_cast<size_t>(size.x) * static_cast<size_t>(size.y);
    // Both blocks come from malloc because the image takes them over below and releases them with
    // free.
    auto* rgba = static_cast<unsigned char*>(std::malloc(4 * count));
    auto* alpha = static_cast<unsigned char*>(std::malloc(count));
    config.output.colorspace = MODE_RGBA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = rgba;
    config.output.u.RGBA.stride = 4 * size.x;
    config.output.u.RGBA.size = 4 * count;
    if (!rgba || !alpha || WebPDecode(file.data(), file.size(), &config) != VP8_STATUS_OK) {
        std::free(rgba);
        std::free(alpha);
        return false;
    }
    // This must run upwards. Pixel 1 moves from bytes 4-6 to 3-5, over the alpha of pixel 0, which
    // has been saved by then; pixel 2 moves from 8-10 to 6-8.
    for (size_t i = 0; i < count; ++i) {
        alpha[i] = rgba[4 * i + 3];
        rgba[3 * i] = rgba[4 * i];
        rgba[3 * i + 1] = rgba[4 * i + 1];
        rgba[3 * i + 2] = rgba[4 * i + 2];
    }
    // If shrinking fails, the old block is still valid and holds the packed colours at its start,
    // so it is used with its last quarter idle.
    auto* rgb = static_cast<unsigned char*>(std::realloc(rgba, 3 * count));
    image.Destroy();
    image.SetData(rgb ? rgb : rgba, size.x, size.y);
    image.SetAlpha(alpha);
    return true;
}

// A still picture, at `size` when that is within its own and smaller
// (libwebp averages while it decodes), else at its own.
bool DecodeStill(const Bytes& file, wxSize size, wxImage& image)
{
    WebPDecoderConfig config;
    // The header alone gives the size and whether there is alpha, both needed before a buffer can
    // be chosen.
    if (!WebPInitDecoderConfig(&config) ||
        WebPGetFeatures(file.data(), file.size(), &config.input) != VP8_STATUS_OK)
        return false;
    const bool alpha = config.input.has_alpha;
    const int width = config.input.width;
    const int height = config.input.height;
    // Both sides must be given and fit, and at least one must be smaller. For a picture of 4000 x
    // 3000, 1000 x 750 is scaled, while 0 x 750, 5000 x 750 and 4000 x 3000 itself all decode at
    // full size.
    const bool scaled = size.x > 0 && size.y > 0 && size.x <= width && size.y <= height &&
                        (size.x < width || size.y < height);
    if (scaled) {
        config.options.use_scaling = 1;
        config.options.scaled_width = size.x;
        config.options.scaled_height = size.y;
    } else {
        size = wxSize(width, height);
    }
    // An idle worker of the run lent for the decode: libwebp then filters
    // the rows on a thread of its own in its place.
    const SpareWorkers::Loan helper = BorrowSpareWorkers(1);
    // The loan lives until the function returns and so covers the whole decode. With no worker to
    // spare, libwebp stays on the calling thread.
    config.options.use_threads = helper.Workers() > 0;
    const bool made = alpha ? DecodeWithAlpha(file, size, config, image)
                            : DecodeWithoutAlpha(file, size, config, image);
    if (made && scaled) {
        // Set after the decode, which gives the image new data and would drop options set earlier.
        image.SetOption(wxIMAGE_OPTION_ORIGINAL_WIDTH, width);
        image.SetOption(wxIMAGE_OPTION_ORIGINAL_HEIGHT, height);
    }
    return made;
}

// Decodes the frames of an animation up to `last` (all of them when it is
// negative), each composed on the canvas as it is shown.
bool DecodeAnimation(const Bytes& file, int last, std::vector<wxImage>& frames)
{
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options))
        return false;
    options.color_mode = MODE_RGBA;
    options.use_threads = 0;
    const WebPData data{file.data(), file.size()};
    Owned<WebPAnimDecoder, WebPAnimDecoderDelete> decoder(
        WebPAnimDecoderNew(&data, &options));
    WebPAnimInfo info;
    if (!decoder || !WebPAnimDecoderGetInfo(decoder.get(), &info))
        return false;
    const Demuxer demux = Demux(file);
    if (!demux)
        return false;
    const bool alpha = (WebPDemuxGetI(demux.get(), WEBP_FF_FORMAT_FLAGS) & ALPHA_FLAG) != 0;
    // Holds no pixels, just the options of the file, so that the chunks are read once and copied
    // to each frame.
    wxImage options0;
    SetFileOptions(demux.get(), options0);
    int previous = 0;
    // A frame may build on the ones before it, so decoding starts at the first even when a later
    // one is wanted: a `last` of 2 yields three images.
    while (WebPAnimDecoderHasMoreFrames(decoder.get()) &&
           (last < 0 || static_cast<int>(frames.size()) <= last)) {
        // The canvas belongs to the decoder, which draws the next frame over it, so the image is
        // made from it within the same turn of the loop.
        uint8_t* canvas = nullptr;
        int timestamp = 0;
        if (!WebPAnimDecoderGetNext(decoder.get(), &canvas, &timestamp))
            return false;
        wxImage frame;
        if (!ImageFromInterleaved(frame, static_cast<int>(info.canvas_width),
                                  static_cast<int>(info.canvas_height), canvas,
                                  4 * static_cast<size_t>(info.canvas_width), true))
            return false;
        // The canvas is RGBA whatever the file holds; where the header declares no alpha, the
        // channel is dropped.
        if (!alpha)
            frame.ClearAlpha();
        for (const wxString& name : {kImageOptionExif, kImageOptionXmp, kImageOptionIccProfile,
                                     kImageOptionLossless})
            if (options0.HasOption(name))
                frame.SetOption(name, options0.GetOption(name));
        // libwebp reports when a frame ends, not how long it lasts: ends of 100 and 250 ms give
        // delays of 100 and 150.
        frame.SetOption(kImageOptionFrameDelayMs, timestamp - previous);
        frame.SetOption(kImageOptionLoopCount, static_cast<int>(info.loop_count));
        previous = timestamp;
        frames.push_back(frame);
    }
    // Running out of frames before `last` is a failure: a file of three frames asked for index 5
    // gives false, though three were decoded.
    return last < 0 ? !frames.empty() : static_cast<int>(frames.size()) == last + 1;
}

// Looks at the header only. Bytes it cannot parse count as a still, whose decoding then fails.
bool IsAnimation(const Bytes& file)
{
    WebPBitstreamFeatures features;
    return WebPGetFeatures(file.data(), file.size(), &features) == VP8_STATUS_OK &&
           features.has_animation;
}

// Settings come from the image's options. The lossless mark is the one set on loading, so a
// picture read from a lossless file is written lossless again unless the option is changed in
// between.
bool MakeConfig(const wxImage& image, WebPConfig& config)
{
    if (!WebPConfigInit(&config))
        return false;
    if (image.GetOptionInt(kImageOptionLossless) == 1) {
        // libwebp's default effort takes about 0.8 s of one core per
        // megapixel of a photo, level 2 about 0.3 s.
        if (!WebPConfigLosslessPreset(&config, kWebpLosslessLevel))
            return false;
        // Colours under fully transparent pixels are kept too.
        config.exact = 1;
    } else {
        const int quality = image.HasOption(wxIMAGE_OPTION_QUALITY)
                                ? image.GetOptionInt(wxIMAGE_OPTION_QUALITY)
                                : kDefaultWebpQuality;
        // Clamped because libwebp's validation rejects a quality outside 0 to 100: 120 becomes
        // 100, -5 becomes 0.
        config.quality = static_cast<float>(std::min(100, std::max(0, quality)));
        config.method = kWebpLossyMethod;
    }
    return WebPValidateConfig(&config) != 0;
}

// Fills a picture with the image's pixels; free it with WebPPictureFree.
bool ImportPicture(const wxImage& image, bool withAlpha, bool argb, WebPPicture& picture)
{
    if (!WebPPictureInit(&picture))
        return false;
    picture.width = image.GetWidth();
    picture.height = image.GetHeight();
    // ARGB keeps the colours exact, as lossless coding needs; without it the import converts them
    // to YUV, which lossy coding works in.
    picture.use_argb = argb;
    if (!withAlpha)
        return WebPPictureImportRGB(&picture, image.GetData(), 3 * picture.width) != 0;
    // The import copies the pixels into the picture, so this buffer may go when the function
    // returns.
    const Bytes pixels = InterleavedPixels(image, true);
    return WebPPictureImportRGBA(&picture, pixels.data(), 4 * picture.width) != 0;
}

wxString EncodingError(WebPEncodingError error)
{
    switch (error) {
    case VP8_ENC_ERROR_OUT_OF_MEMORY:
    case VP8_ENC_ERROR_BITSTREAM_OUT_OF_MEMORY:
        return _("out of memory");
    // WebP stores each side of a picture in 14 bits, hence the limit of 16383.
    case VP8_ENC_ERROR_BAD_DIMENSION:
        return _("the image is too large for WebP (at most 16383 x 16383 pixels)");
    default:
        return _("the WebP encoder failed");
    }
}

// Encodes one image; `encoded` is assigned only on success. Alpha is imported only where
// HasTransparency reports some, so an alpha channel it does not count is left out of the file.
bool EncodeStill(const wxImage& image, Bytes& encoded)
{
    WebPConfig config;
    if (!MakeConfig(image, config))
        return false;
    WebPPicture picture;
    if (!ImportPicture(image, HasTransparency(image), config.lossless != 0, picture)) {
        WebPPictureFree(&picture);
        wxLogError("%s", EncodingError(picture.error_code));
        return false;
    }
    // libwebp delivers its output in pieces, which this writer gathers in a growing buffer. It
    // must outlive the encode and be cleared whether that succeeds or not.
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    // Likewise for the encoder's analysis and its alpha, the same bytes.
    const SpareWorkers::Loan helper = BorrowSpareWorkers(1);
    config.thread_level = helper.Workers() > 0;
    const bool ok = WebPEncode(&config, &picture) != 0;
    if (!ok)
        wxLogError("%s", EncodingError(picture.error_code));
    else
        encoded.assign(writer.mem, writer.mem + writer.size);
    WebPPictureFree(&picture);
    WebPMemoryWriterClear(&writer);
    return ok;
}

// Needs at least one frame. Quality, lossless mode and loop count are taken from the first and
// hold for the whole animation; without a loop count it is 0, which WebP plays endlessly.
bool EncodeFrames(const std::vector<wxImage>& frames, Bytes& encoded)
{
    const wxImage& first = frames.front();
    WebPConfig config;
    WebPAnimEncoderOptions options;
    if (!MakeConfig(first, config) || !WebPAnimEncoderOptionsInit(&options))
        return false;
    options.anim_params.loop_count =
        first.HasOption(kImageOptionLoopCount) ? first.GetOptionInt(kImageOptionLoopCount) : 0;
    Owned<WebPAnimEncoder, WebPAnimEncoderDelete> encoder(
        WebPAnimEncoderNew(first.GetWidth(), first.GetHeight(), &options));
    if (!encoder)
        return false;
    // Settled over all frames beforehand, so that one frame with transparency has every frame
    // imported with its alpha.
    bool withAlpha = false;
    for (const wxImage& frame : frames)
        withAlpha = withAlpha || HasTransparency(frame);
    // The encoder takes start times, so the delays are summed up: 100 and 150 ms start the frames
    // at 0 and 100 and leave 250 as the end. A negative delay counts as 0, since time must not run
    // backwards.
    int timestamp = 0;
    for (const wxImage& frame : frames) {
        // The canvas has the first frame's size, and a frame of another size ends the encoding.
        if (frame.GetSize() != first.GetSize())
            return false;
        WebPPicture picture;
        const bool added = ImportPicture(frame, withAlpha, true, picture) &&
                           WebPAnimEncoderAdd(encoder.get(), &picture, timestamp, &config);
        WebPPictureFree(&picture);
        if (!added) {
            wxLogError("%s", WebPAnimEncoderGetError(encoder.get()));
            return false;
        }
        timestamp += std::max(0, frame.GetOptionInt(kImageOptionFrameDelayMs));
    }
    WebPData data;
    WebPDataInit(&data);
    // The null picture marks the end of the input; its timestamp sets how long the last frame is
    // shown. It must come before assembling.
    const bool ok = WebPAnimEncoderAdd(encoder.get(), nullptr, timestamp, nullptr) &&
                    WebPAnimEncoderAssemble(encoder.get(), &data);
    if (ok)
        encoded.assign(data.bytes, data.bytes + data.size);
    else
        wxLogError("%s", WebPAnimEncoderGetError(encoder.get()));
    WebPDataClear(&data);
    return ok;
}

// Adds the metadata options of `image` to an encoded WebP as chunks.
bool AddMetadata(const wxImage& image, Bytes& encoded)
{
    const std::pair<const char*, Bytes> chunks[] = {
        {"EXIF", GetBytesOption(image, kImageOptionExif)},
        {"XMP ", GetBytesOption(image, kImageOptionXmp)},
        {"ICCP", GetBytesOption(image, kImageOptionIccProfile)},
    };
    bool any = false;
    for (const auto& chunk : chunks)
        any = any || !chunk.second.empty();
    // With nothing to add, the encoded file stays as it is.
    if (!any)
        return true;
    // The mux refers to these bytes instead of copying them (the 0 below), so `encoded` must not
    // change until the new file is assembled.
    const WebPData input{encoded.data(), encoded.size()};
    Owned<WebPMux, WebPMuxDelete> mux(WebPMuxCreate(&input, 0));
    if (!mux)
        return false;
    for (const auto& [fourcc, bytes] : chunks) {
        const WebPData data{bytes.data(), bytes.size()};
        if (!bytes.empty() && WebPMuxSetChunk(mux.get(), fourcc, &data, 1) != WEBP_MUX_OK)
            return false;
    }
    WebPData output;
    WebPDataInit(&output);
    if (WebPMuxAssemble(mux.get(), &output) != WEBP_MUX_OK)
        return false;
    Bytes assembled(output.bytes, output.bytes + output.size);
    WebPDataClear(&output);
    // Replaced as the last step, so a failure on the way leaves the encoded file as it was.
    encoded.swap(assembled);
    return true;
}

// Changes `encoded` in place when there is metadata to add, before a single byte goes to the
// stream.
bool Write(wxOutputStream& stream, const wxImage& image, Bytes& encoded)
{
    if (!AddMetadata(image, encoded)) {
        wxLogError(_("the metadata could not be added to the WebP file"));
        return false;
    }
    return WriteAllBytes(stream, encoded.data(), encoded.size());
}

}  // namespace

WebpHandler::WebpHandler()
{
    SetName("WebP file");
    SetExtension("webp");
    SetType(kBitmapTypeWebp);
    SetMimeType("image/webp");
}

bool WebpHandler::DoCanRead(wxInputStream& stream)
{
    // A WebP file opens with "RIFF", four bytes of length, which are not looked at, and "WEBP". A
    // stream shorter than these 12 bytes is refused.
    unsigned char head[12];
    return stream.Read(head, sizeof head).LastRead() == sizeof head &&
           std::equal(head, head + 4, "RIFF") && std::equal(head + 8, head + 12, "WEBP");
}

// Counted from the container without decoding pixels: 1 for a still, 0 where the file cannot be
// read or parsed.
int WebpHandler::DoGetImageCount(wxInputStream& stream)
{
    Bytes file;
    if (!ReadRemainingBytes(stream, file))
        return 0;
    const Demuxer demux = Demux(file);
    return demux ? static_cast<int>(WebPDemuxGetI(demux.get(), WEBP_FF_FRAME_COUNT)) : 0;
}

bool WebpHandler::LoadFile(wxImage* image, wxInputStream& stream, bool verbose, int index)
{
    Bytes file;
    if (!ReadRemainingBytes(stream, file))
        return false;
    // The toolkit passes -1 for the default picture, here the first.
    if (index < 0)
        index = 0;
    if (!IsAnimation(file)) {
        const Demuxer demux = Demux(file);
        // Read before decoding, which replaces the image and its options. An option that is not
        // set reads as 0, which means full size.
        const wxSize size(image->GetOptionInt(wxIMAGE_OPTION_MAX_WIDTH),
                          image->GetOptionInt(wxIMAGE_OPTION_MAX_HEIGHT));
        if (index != 0 || !demux || !DecodeStill(file, size, *image)) {
            if (verbose)
                wxLogError(_("the WebP picture could not be decoded"));
            return false;
        }
        SetFileOptions(demux.get(), *image);
        return true;
    }
    std::vector<wxImage> frames;
    // Frames 0 to `index` are all composed, and the last of them is the one asked for.
    if (!DecodeAnimation(file, index, frames)) {
        if (verbose)
            wxLogError(_("the WebP animation could not be decoded"));
        return false;
    }
    *image = frames.back();
    return true;
}

bool WebpHandler::LoadFrames(wxInputStream& stream, std::vector<wxImage>& frames,
                             wxSize stillSize)
{
    frames.clear();
    Bytes file;
    return ReadRemainingBytes(stream, file) && LoadFrames(file, frames, stillSize);
}

// `stillSize` affects a still only; the frames of an animation come at the size of its canvas.
bool WebpHandler::LoadFrames(const Bytes& file, std::vector<wxImage>& frames, wxSize stillSize)
{
    frames.clear();
    if (IsAnimation(file))
        return DecodeAnimation(file, -1, frames);
    wxImage still;
    const Demuxer demux = Demux(file);
    if (!demux || !DecodeStill(file, stillSize, still))
        return false;
    SetFileOptions(demux.get(), still);
    frames.push_back(still);
    return true;
}

// Metadata is added after encoding, because the encoder writes only the picture itself.
bool WebpHandler::SaveFile(wxImage* image, wxOutputStream& stream, bool)
{
    Bytes encoded;
    return EncodeStill(*image, encoded) && Write(stream, *image, encoded);
}

// An empty list is refused before front() is reached. The first frame's metadata is written for
// the whole file.
bool WebpHandler::SaveAnimation(const std::vector<wxImage>& frames, wxOutputStream& stream)
{
    Bytes encoded;
    return !frames.empty() && EncodeFrames(frames, encoded) && Write(stream, frames.front(), encoded);
}
