#include "batch/formats/heif/heif_handler.h"

#include <algorithm>
#include <iterator>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include <wx/intl.h>
#include <wx/log.h>

#include "batch/base/one_line.h"
#include "batch/base/owned.h"
#include "batch/base/pixel_size.h"
#include "batch/base/spare_workers.h"
#include "batch/formats/bitmap_types.h"
#include "batch/formats/chroma.h"
#include "batch/formats/colour/cicp_option.h"
#include "batch/formats/file_type_box.h"
#include "batch/formats/heif/decoding_threads.h"
#include "batch/formats/heif/hevc_decoder.h"
#include "batch/formats/image_options.h"
#include "batch/formats/interleaved_pixels.h"
#include "batch/formats/stream_bytes.h"

namespace {

using Context = Owned<heif_context, heif_context_free>;
using Handle = Owned<heif_image_handle, heif_image_handle_release>;
using Image = Owned<heif_image, heif_image_release>;

// Logs the error and turns it into a bool, so that a caller can leave at once. Where a failure is
// tolerated or worded differently, the code is compared with heif_error_Ok directly and libheif's
// message is not logged.
bool Failed(const heif_error& error)
{
    if (error.code == heif_error_Ok)
        return false;
    // Some of libheif's messages run over several lines.
    wxLogError("%s", OnOneLine(wxString::FromUTF8(error.message)));
    return true;
}

// The most idle workers one picture's decode is lent: the rest are left to
// the other files' stages.
constexpr unsigned kMostDecodingHelpers = 7;

// Parses the file; `file` must outlive the context.
Context Open(const Bytes& file)
{
    Context context(heif_context_alloc());
    if (!context)
        return nullptr;
    // The run already gives each processor core a file of its own.
    heif_context_set_max_decoding_threads(context.get(), 1);
    // libheif goes on reading from `file` after this call, during decoding too. In DoGetImageCount
    // the buffer is therefore declared before the context, and so destroyed after it.
    if (Failed(heif_context_read_from_memory_without_copy(context.get(), file.data(), file.size(),
                                                          nullptr)))
        return nullptr;
    return context;
}

// A coded picture may pass its container's size by up to one coding block
// (64 pixels in HEVC, 128 in AV1), which the decoder crops away.
constexpr int kLargestCodingBlock = 128;

// libheif decodes at the size the coded stream gives, whatever the container
// claims; it is held to the claim, so that a few bytes claiming a small
// picture cannot make it allocate gigabytes. The decoded picture is then
// checked against the claim itself (see FindDecodedSizeProblem).
void LimitToClaimedSize(heif_context* context, const heif_image_handle* handle)
{
    const int claimed = std::max({heif_image_handle_get_ispe_width(handle),
                                  heif_image_handle_get_ispe_height(handle),
                                  heif_image_handle_get_width(handle),
                                  heif_image_handle_get_height(handle)});
    heif_context_set_maximum_image_size_limit(
        context, static_cast<int>(std::min<long>(kMaxSide, claimed + kLargestCodingBlock)));
}

// Decodes the handle's picture as libheif gives it, held to its claimed size.
bool DecodeClaimed(heif_context* context, const heif_image_handle* handle, heif_chroma chroma,
                   const heif_decoding_options* options, heif_image** decoded)
{
    LimitToClaimedSize(context, handle);
    // Idle workers of the run lent for the decode: in their place libheif's
    // threads decode a grid's tiles, or the decoder's threads the rows of a
    // single picture (a grid's decoders being opened on libheif's threads,
    // never both).
    const SpareWorkers::Loan helpers = BorrowSpareWorkers(kMostDecodingHelpers);
    heif_context_set_max_decoding_threads(context, 1 + static_cast<int>(helpers.Workers()));
    const DecodingThreads threads(helpers.Workers());
    const heif_error error = heif_decode_image(handle, decoded, heif_colorspace_RGB, chroma,
                                               options);
    if (error.code != heif_error_Ok && error.subcode == heif_suberror_Security_limit_exceeded) {
        wxLogError(_("its picture is far larger than the %d x %d pixels its header claims"),
                   heif_image_handle_get_width(handle), heif_image_handle_get_height(handle));
        return false;
    }
    if (Failed(error))
        return false;
    const long long width = heif_image_get_width(*decoded, heif_channel_interleaved);
    const long long height = heif_image_get_height(*decoded, heif_channel_interleaved);
    if (width > 0 && height > 0)
        return true;
    heif_image_release(*decoded);
    *decoded = nullptr;
    wxLogError(_("it decodes to a picture of %lld x %lld pixels"), width, height);
    return false;
}

// The top-level images, the primary one first.
std::vector<heif_item_id> ImageIds(heif_context* context)
{
    const int count = heif_context_get_number_of_top_level_images(context);
    // A negative count becomes an empty list; cast to size_t as it is, it would ask for a huge
    // vector.
    std::vector<heif_item_id> ids(static_cast<size_t>(std::max(0, count)));
    heif_context_get_list_of_top_level_image_IDs(context, ids.data(), count);
    heif_item_id primary = 0;
    if (heif_context_get_primary_image_ID(context, &primary).code == heif_error_Ok) {
        const auto it = std::find(ids.begin(), ids.end(), primary);
        // Moves the primary image to the front and keeps the others in order: of 5, 6, 7 with 7 as
        // the primary one, the result is 7, 5, 6. Index 0 in Decode and ids.front() in ReadDeep
        // rely on this. A primary image that is not in the list leaves the order as it was.
        if (it != ids.end())
            std::rotate(ids.begin(), it, it + 1);
    }
    return ids;
}

// Returns the first block of `type` that can be read, or empty bytes when there is none. A null
// `contentType` accepts any block; otherwise it must match exactly, because "mime" items can hold
// things other than XMP. A block that fails to read is passed over and the next one tried.
Bytes MetadataBlock(const heif_image_handle* handle, const char* type, const char* contentType)
{
    const int count = heif_image_handle_get_number_of_metadata_blocks(handle, type);
    std::vector<heif_item_id> ids(static_cast<size_t>(std::max(0, count)));
    heif_image_handle_get_list_of_metadata_block_IDs(handle, type, ids.data(), count);
    for (const heif_item_id id : ids) {
        if (contentType &&
            std::strcmp(heif_image_handle_get_metadata_content_type(handle, id), contentType) != 0)
            continue;
        Bytes data(heif_image_handle_get_metadata_size(handle, id));
        if (heif_image_handle_get_metadata(handle, id, data.data()).code == heif_error_Ok)
            return data;
    }
    return Bytes();
}

// An EXIF item starts with the offset of its TIFF header past those 4 bytes.
Bytes ExifFromTiffHeader(const Bytes& item)
{
    // Without 4 bytes there is no offset to read, and size() - 4 below would wrap round.
    if (item.size() < 4)
        return Bytes();
    // Big-endian. The bytes are widened before the shift, as a plain int would overflow when the
    // first one is 128 or more. Example: 0, 0, 0, 6 gives 6, so 4 + 6 = 10 bytes are dropped from
    // the front.
    const size_t offset = (size_t{item[0]} << 24) | (size_t{item[1]} << 16) |
                          (size_t{item[2]} << 8) | item[3];
    // An offset equal to the rest of the item passes and gives empty bytes; a larger one would
    // start the copy beyond the end.
    if (offset > item.size() - 4)
        return Bytes();
    return Bytes(item.begin() + 4 + static_cast<long>(offset), item.end());
}

// Returns the ICC profile's raw bytes, or empty bytes when the file has none or it cannot be read.
// A colour description (nclx) is not an ICC profile and is left to NclxOf.
Bytes IccProfile(const heif_image_handle* handle)
{
    const heif_color_profile_type type = heif_image_handle_get_color_profile_type(handle);
    if (type != heif_color_profile_type_prof && type != heif_color_profile_type_rICC)
        return Bytes();
    Bytes profile(heif_image_handle_get_raw_color_profile_size(handle));
    if (profile.empty() ||
        heif_image_handle_get_raw_color_profile(handle, profile.data()).code != heif_error_Ok)
        return Bytes();
    return profile;
}

// The file's colour description (nclx), if it has one libheif takes.
// libheif 1.15 hands over the description it made even when it refuses a
// value in it and says so: that one is freed too.
std::optional<heif_color_profile_nclx> NclxOf(const heif_image_handle* handle)
{
    heif_color_profile_nclx* raw = nullptr;
    const heif_error error = heif_image_handle_get_nclx_color_profile(handle, &raw);
    const Owned<heif_color_profile_nclx, heif_nclx_color_profile_free> nclx(raw);
    if (error.code != heif_error_Ok || !nclx)
        return std::nullopt;
    // Returned as a copy, since libheif's own structure is freed when this function ends.
    return *nclx;
}

ColourDescription CicpOf(const heif_color_profile_nclx& nclx)
{
    ColourDescription colour;
    colour.primaries = nclx.color_primaries;
    colour.transfer = nclx.transfer_characteristics;
    colour.matrix = nclx.matrix_coefficients;
    colour.fullRange = nclx.full_range_flag != 0;
    return colour;
}

// Sets the colour description libheif writes in the file (and codes the
// picture by).
bool SetNclx(heif_image* image, const ColourDescription& colour)
{
    Owned<heif_color_profile_nclx, heif_nclx_color_profile_free> nclx(
        heif_nclx_color_profile_alloc());
    if (!nclx)
        return false;
    nclx->color_primaries = static_cast<heif_color_primaries>(colour.primaries);
    nclx->transfer_characteristics = static_cast<heif_transfer_characteristics>(colour.transfer);
    nclx->matrix_coefficients = static_cast<heif_matrix_coefficients>(colour.matrix);
    nclx->full_range_flag = colour.fullRange ? 1 : 0;
    return !Failed(heif_image_set_nclx_color_profile(image, nclx.get()));
}

// A picture coded as RGB (the identity matrix) rather than as YUV.
bool StoredAsRgb(const heif_image_handle* handle)
{
    const std::optional<heif_color_profile_nclx> nclx = NclxOf(handle);
    // A file without a readable description counts as not RGB, and so is not marked as lossless.
    return nclx && nclx->matrix_coefficients == heif_matrix_coefficients_RGB_GBR;
}

// Whether the picture decoded is of another size than the image declares
// (its 'ispe', turned and cut as the file says): a layered AV1 picture
// whose file chooses a lower operating point ('a1op') is decoded at its top
// layer's size by libheif 1.15.
bool OfAnotherSize(const heif_image_handle* handle, const heif_image* decoded)
{
    const int width = heif_image_handle_get_width(handle);
    const int height = heif_image_handle_get_height(handle);
    return width > 0 && height > 0 &&
           (heif_image_get_width(decoded, heif_channel_interleaved) != width ||
            heif_image_get_height(decoded, heif_channel_interleaved) != height);
}

bool Decode(const Bytes& file, int index, const HeifCoding& coding, wxImage& image)
{
    const Context context = Open(file);
    if (!context)
        return false;
    const std::vector<heif_item_id> ids = ImageIds(context.get());
    if (index >= static_cast<int>(ids.size())) {
        wxLogError(_("the file holds no image %d"), index);
        return false;
    }
    heif_image_handle* rawHandle = nullptr;
    if (Failed(heif_context_get_image_handle(context.get(), ids[static_cast<size_t>(index)],
                                             &rawHandle)))
        return false;
    const Handle handle(rawHandle);
    const bool alpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
    Owned<heif_decoding_options, heif_decoding_options_free> options(heif_decoding_options_alloc());
    options->convert_hdr_to_8bit = 1;
    heif_image* rawImage = nullptr;
    if (!DecodeClaimed(context.get(), handle.get(),
                       alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                       options.get(), &rawImage))
        return false;
    const Image decoded(rawImage);
    int stride = 0;
    const uint8_t* pixels =
        heif_image_get_plane_readonly(decoded.get(), heif_channel_interleaved, &stride);
    if (!pixels ||
        !ImageFromInterleaved(image, heif_image_get_width(decoded.get(), heif_channel_interleaved),
                              heif_image_get_height(decoded.get(), heif_channel_interleaved),
                              pixels, static_cast<size_t>(stride), alpha))
        return false;
    // The size the file declares is the picture's, as a viewer shows it.
    if (OfAnotherSize(handle.get(), decoded.get()))
        image.Rescale(heif_image_handle_get_width(handle.get()),
                      heif_image_handle_get_height(handle.get()), wxIMAGE_QUALITY_HIGH);
    SetBytesOption(image, kImageOptionExif,
                   ExifFromTiffHeader(MetadataBlock(handle.get(), "Exif", nullptr)));
    SetBytesOption(image, kImageOptionXmp,
                   MetadataBlock(handle.get(), "mime", "application/rdf+xml"));
    SetBytesOption(image, kImageOptionIccProfile, IccProfile(handle.get()));
    if (const std::optional<heif_color_profile_nclx> nclx = NclxOf(handle.get()))
        SetCicpOption(image, CicpOf(*nclx));
    image.SetOption(kImageOptionLossless, coding.keepsLossless && StoredAsRgb(handle.get()) ? 1 : 0);
    return true;
}

// The callback through which libheif hands over the finished file. `bytes` is the user pointer
// given to heif_context_write, here the Bytes being filled. Data is added at the end, so the file
// may come in one piece or several.
heif_error AppendTo(heif_context*, const void* data, size_t size, void* bytes)
{
    const auto* begin = static_cast<const unsigned char*>(data);
    static_cast<Bytes*>(bytes)->insert(static_cast<Bytes*>(bytes)->end(), begin, begin + size);
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, "Success"};
}

// The picture's pixels in new planes of `image`: interleaved RGB (and
// alpha), or for a grey copy its brightness (the first of its equal
// samples) and alpha, each a plane of its own.
bool AddPlanes(heif_image* image, const wxImage& source, bool alpha, bool grey)
{
    const int width = source.GetWidth(), height = source.GetHeight();
    // Without alpha the picture's own RGB is already interleaved: no copy.
    Bytes withAlpha;
    if (alpha)
        withAlpha = InterleavedPixels(source, true);
    const unsigned char* pixels = alpha ? withAlpha.data() : source.GetData();
    const size_t pixelBytes = alpha ? 4 : 3;
    if (!grey) {
        if (Failed(heif_image_add_plane(image, heif_channel_interleaved, width, height, 8)))
            return false;
        int stride = 0;
        uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
        const size_t row = static_cast<size_t>(width) * pixelBytes;
        for (int y = 0; y < height; ++y)
            std::memcpy(plane + static_cast<size_t>(y) * stride, pixels + y * row, row);
        return true;
    }
    const struct {
        heif_channel channel;
        size_t sample;  // of each interleaved pixel
    } planes[] = {{heif_channel_Y, 0}, {heif_channel_Alpha, 3}};
    for (const auto& plane : planes) {
        if (plane.sample >= pixelBytes)
            continue;
        if (Failed(heif_image_add_plane(image, plane.channel, width, height, 8)))
            return false;
        int stride = 0;
        uint8_t* to = heif_image_get_plane(image, plane.channel, &stride);
        const uint8_t* from = pixels + plane.sample;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x, from += pixelBytes)
                to[static_cast<size_t>(y) * stride + x] = *from;
    }
    return true;
}

// The picture as libheif takes it; `grey`: monochrome.
Image MakeImage(const wxImage& source, bool grey)
{
    const bool alpha = HasTransparency(source);
    heif_image* raw = nullptr;
    if (Failed(heif_image_create(source.GetWidth(), source.GetHeight(),
                                 grey ? heif_colorspace_monochrome : heif_colorspace_RGB,
                                 grey    ? heif_chroma_monochrome
                                 : alpha ? heif_chroma_interleaved_RGBA
                                         : heif_chroma_interleaved_RGB,
                                 &raw)))
        return nullptr;
    Image image(raw);
    if (!AddPlanes(image.get(), source, alpha, grey))
        return nullptr;
    const Bytes icc = GetBytesOption(source, kImageOptionIccProfile);
    if (!icc.empty() &&
        Failed(heif_image_set_raw_color_profile(image.get(), "prof", icc.data(), icc.size())))
        return nullptr;
    return image;
}

// What is written beside the picture.
struct EncodingChoices {
    int quality = 0;
    bool lossless = false;
    int bits = 8;  // per sample
    bool colourDescribed = false;  // the image carries a colour description (CICP)
    const char* chroma = nullptr;  // see HeifCoding::tuneEncoder
    Bytes exif, xmp;
};

// The colour description of a picture coded as RGB itself (the identity
// matrix), which a reader can only know from it, even beside a profile.
bool DescribeAsRgb(heif_image* image, heif_encoding_options* options)
{
    Owned<heif_color_profile_nclx, heif_nclx_color_profile_free> nclx(
        heif_nclx_color_profile_alloc());
    if (!nclx)
        return false;
    // Only the matrix and the range are stated; the other fields keep the values libheif allocated
    // them with.
    nclx->matrix_coefficients = heif_matrix_coefficients_RGB_GBR;
    nclx->full_range_flag = 1;
    if (Failed(heif_image_set_nclx_color_profile(image, nclx.get())))
        return false;
    options->save_two_colr_boxes_when_ICC_and_nclx_available = 1;
    return true;
}

// libheif 1.15 states the chroma sample position in an AV1 configuration
// box (av1C) of every layout, but the stream's sequence header codes one for
// 4:2:0 alone, any other being "unknown" (0): browsers refuse a box that
// differs from its stream, and show a 4:2:2 or 4:4:4 copy (every deep AVIF)
// as a white square. The box is set as the stream has it.
void MatchChromaPositionToStream(Bytes& file)
{
    static const unsigned char kType[] = {'a', 'v', '1', 'C'};
    const auto at = std::search(file.begin(), file.end(), std::begin(kType), std::end(kType));
    // The type, the marker and version, the profile and level, then the
    // byte of the tier, depth, monochrome, subsampling across and down and
    // chroma sample position (2 bits).
    constexpr long kLayoutByte = 6;
    if (file.end() - at <= kLayoutByte)
        return;
    unsigned char& layout = at[kLayoutByte];
    const bool quarter = (layout & 0x0C) == 0x0C;
    if (!quarter)
        layout = static_cast<unsigned char>(layout & ~0x03);
}

bool EncodeImage(heif_image* image, HeifHandler::EncoderLookup findEncoder,
                 const HeifCoding& coding, const EncodingChoices& choices, Bytes& encoded)
{
    const Context context(heif_context_alloc());
    heif_encoder* rawEncoder = nullptr;
    if (!context ||
        findEncoder(context.get(), coding.compression, &rawEncoder).code != heif_error_Ok) {
        wxLogError("%s", wxGetTranslation(coding.noEncoderMessage));
        return false;
    }
    const Owned<heif_encoder, heif_encoder_release> encoder(rawEncoder);
    if (Failed(coding.tuneEncoder(encoder.get(), std::min(100, std::max(0, choices.quality)),
                                  choices.lossless, choices.bits, choices.chroma)))
        return false;
    Owned<heif_encoding_options, heif_encoding_options_free> options(heif_encoding_options_alloc());
    // A picture described already says how it is coded (see WriteDeep).
    if (choices.lossless && !choices.colourDescribed && !DescribeAsRgb(image, options.get()))
        return false;
    options->save_two_colr_boxes_when_ICC_and_nclx_available = choices.lossless ? 1 : 0;
    // libheif leaves the description out of HEVC files by default, for
    // one system's old viewer; an HDR picture needs it.
    if (choices.colourDescribed)
        options->macOS_compatibility_workaround_no_nclx_profile = 0;
    heif_image_handle* rawHandle = nullptr;
    if (Failed(heif_context_encode_image(context.get(), image, encoder.get(), options.get(),
                                         &rawHandle)))
        return false;
    const Handle handle(rawHandle);
    const Bytes& exif = choices.exif;
    const Bytes& xmp = choices.xmp;
    if (!exif.empty() && Failed(heif_context_add_exif_metadata(context.get(), handle.get(), exif.data(),
                                                           static_cast<int>(exif.size()))))
        return false;
    if (!xmp.empty() && Failed(heif_context_add_XMP_metadata(context.get(), handle.get(),
                                                             xmp.data(),
                                                             static_cast<int>(xmp.size()))))
        return false;
    heif_writer writer{1, AppendTo};
    encoded.clear();
    if (Failed(heif_context_write(context.get(), &writer, &encoded)))
        return false;
    if (coding.compression == heif_compression_AV1)
        MatchChromaPositionToStream(encoded);
    return true;
}

// The encoders' word for a chroma: 4:4:0, which neither codec has, is
// written as 4:2:0; a grey (monochrome) picture has none to choose.
const char* EncoderWordOf(Chroma chroma)
{
    switch (chroma) {
    case Chroma::Full: return "444";
    case Chroma::HalfAcross: return "422";
    case Chroma::None: return nullptr;
    default: return "420";
    }
}

// The word for the chroma a copy is to have; none: the encoder's default.
const char* EncoderChromaOf(const wxImage& source)
{
    const std::optional<Chroma> chroma = GetChromaOption(source);
    return chroma ? EncoderWordOf(*chroma) : nullptr;
}

bool Encode(const wxImage& source, HeifHandler::EncoderLookup findEncoder,
            const HeifCoding& coding, Bytes& encoded)
{
    EncodingChoices choices;
    choices.quality = source.HasOption(wxIMAGE_OPTION_QUALITY)
                          ? source.GetOptionInt(wxIMAGE_OPTION_QUALITY)
                          : coding.defaultQuality;
    choices.lossless = coding.keepsLossless && source.GetOptionInt(kImageOptionLossless) == 1;
    choices.exif = GetBytesOption(source, kImageOptionExif);
    choices.xmp = GetBytesOption(source, kImageOptionXmp);
    choices.chroma = EncoderChromaOf(source);
    // A grey copy is one channel, as the format has it; a picture stored
    // without loss keeps its RGB.
    const bool grey = !choices.lossless && GetChromaOption(source) == Chroma::None;
    const Image image = MakeImage(source, grey);
    if (!image)
        return false;
    // A description given as CICP is written as such, in the picture's own
    // primaries and transfer, coded as described (see WriteDeep).
    if (std::optional<ColourDescription> colour = GetCicpOption(source)) {
        if (choices.lossless) {
            colour->matrix = heif_matrix_coefficients_RGB_GBR;
            colour->fullRange = true;
        } else if (colour->matrix == heif_matrix_coefficients_RGB_GBR ||
                   colour->matrix == heif_matrix_coefficients_unspecified) {
            colour->matrix = heif_matrix_coefficients_ITU_R_BT_601_6;
        }
        if (!SetNclx(image.get(), *colour))
            return false;
        choices.colourDescribed = true;
    }
    return EncodeImage(image.get(), findEncoder, coding, choices, encoded);
}

// The file's colour description, as CICP numbers.
std::optional<ColourDescription> ColourOf(const heif_image_handle* handle, const heif_image* image)
{
    const std::optional<heif_color_profile_nclx> nclx = NclxOf(handle);
    if (!nclx)
        return std::nullopt;
    ColourDescription colour = CicpOf(*nclx);
    if (heif_image_has_content_light_level(image)) {
        heif_content_light_level light{};
        heif_image_get_content_light_level(image, &light);
        colour.maxContentLight = light.max_content_light_level;
        colour.maxFrameAverageLight = light.max_pic_average_light_level;
    }
    return colour;
}

// Adds the grey picture's brightness (the first of its samples, equal in
// a grey picture made RGB) and alpha to `image`, each a plane of `bits`.
bool AddDeepGreyPlanes(heif_image* image, const DeepImage& source, int bits)
{
    const struct {
        heif_channel channel;
        int sample;  // of each pixel
        bool present;
    } planes[] = {{heif_channel_Y, 0, true},
                  {heif_channel_Alpha, source.channels - 1, source.HasAlpha()}};
    for (const auto& plane : planes) {
        if (!plane.present)
            continue;
        if (Failed(heif_image_add_plane(image, plane.channel, source.width, source.height, bits)))
            return false;
        int stride = 0;
        uint8_t* to = heif_image_get_plane(image, plane.channel, &stride);
        for (int y = 0; y < source.height; ++y) {
            const uint16_t* from = source.Row(y) + plane.sample;
            uint8_t* row = to + static_cast<size_t>(y) * static_cast<size_t>(stride);
            for (int x = 0; x < source.width; ++x, from += source.channels) {
                const uint32_t value = NarrowSample(*from, bits);
                *row++ = static_cast<uint8_t>(value & 0xFF);
                *row++ = static_cast<uint8_t>(value >> 8);
            }
        }
    }
    return true;
}

// Adds the picture's RGB (grey made RGB) and alpha to `image`, interleaved.
bool AddDeepInterleaved(heif_image* image, const DeepImage& source, int bits)
{
    const bool alpha = source.HasAlpha();
    if (Failed(heif_image_add_plane(image, heif_channel_interleaved, source.width,
                                    source.height, bits)))
        return false;
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    const int colours = source.IsGrey() ? 1 : 3;
    for (int y = 0; y < source.height; ++y) {
        const uint16_t* from = source.Row(y);
        uint8_t* to = plane + static_cast<size_t>(y) * static_cast<size_t>(stride);
        for (int x = 0; x < source.width; ++x, from += source.channels) {
            for (int c = 0; c < (alpha ? 4 : 3); ++c) {
                const int channel = c == 3 ? source.channels - 1 : std::min(c, colours - 1);
                const uint32_t value = NarrowSample(from[channel], bits);
                *to++ = static_cast<uint8_t>(value & 0xFF);
                *to++ = static_cast<uint8_t>(value >> 8);
            }
        }
    }
    return true;
}

// The picture with the profile and colour description of `source`.
Image DescribeDeep(Image image, const DeepImage& source)
{
    if (!source.icc.empty() &&
        Failed(heif_image_set_raw_color_profile(image.get(), "prof", source.icc.data(),
                                                source.icc.size())))
        return nullptr;
    if (source.colour) {
        const ColourDescription& colour = *source.colour;
        if (!SetNclx(image.get(), colour))
            return nullptr;
        if (colour.maxContentLight || colour.maxFrameAverageLight) {
            heif_content_light_level light{static_cast<uint16_t>(colour.maxContentLight),
                                           static_cast<uint16_t>(colour.maxFrameAverageLight)};
            heif_image_set_content_light_level(image.get(), &light);
        }
    }
    return image;
}

// A deep picture as libheif takes it: RGB (grey made RGB) and alpha, or
// when `grey` monochrome and alpha, of `bits` each, little-endian in 16
// bits, with its colour description.
Image MakeDeepImage(const DeepImage& source, int bits, bool grey)
{
    const bool alpha = source.HasAlpha();
    heif_image* raw = nullptr;
    if (Failed(heif_image_create(source.width, source.height,
                                 grey ? heif_colorspace_monochrome : heif_colorspace_RGB,
                                 grey    ? heif_chroma_monochrome
                                 : alpha ? heif_chroma_interleaved_RRGGBBAA_LE
                                         : heif_chroma_interleaved_RRGGBB_LE,
                                 &raw)))
        return nullptr;
    Image image(raw);
    if (grey ? !AddDeepGreyPlanes(image.get(), source, bits)
             : !AddDeepInterleaved(image.get(), source, bits))
        return nullptr;
    return DescribeDeep(std::move(image), source);
}

// 10 bits, or 12 for a source of more than 10: what x265 takes.
int TenOrTwelveBits(int sourceBits, bool)
{
    // Examples: 9 and 10 give 10; 12 and 16 give 12. The unnamed parameter is there only to fit
    // HeifCoding::deepBits.
    return sourceBits > 10 ? 12 : 10;
}

heif_error TuneHevc(heif_encoder* encoder, int quality, bool, int, const char* chroma)
{
    heif_error error = heif_encoder_set_lossy_quality(encoder, quality);
    // x265's own default preset takes many seconds a photo; another HEVC
    // encoder may not know this parameter, and keeps its own default.
    if (error.code == heif_error_Ok)
        heif_encoder_set_parameter_string(encoder, "preset", kHeicEncoderPreset);
    if (error.code == heif_error_Ok && chroma)
        error = heif_encoder_set_parameter_string(encoder, "chroma", chroma);
    return error;
}

}  // namespace

const HeifCoding kHeicCoding = {
    heif_compression_HEVC, "HEIF file", "heic", {"heif", "hif"}, kBitmapTypeHeif, "image/heic",
    IsoImageFormat::Heif, kDefaultHeicQuality,
    wxTRANSLATE("no HEIC encoder is available on this system"), false, TenOrTwelveBits, TuneHevc,
    true};

HeifHandler::HeifHandler(EncoderLookup findEncoder, const HeifCoding& coding)
    : m_findEncoder(findEncoder), m_coding(coding)
{
    // Counted by libheif: each handler's start is matched by its end below.
    heif_init(nullptr);
#if TOSKAVEL_LIBAVCODEC
    if (coding.compression == heif_compression_HEVC)
        RegisterHevcDecoder();
#endif
    SetName(coding.name);
    SetExtension(coding.extension);
    wxArrayString alternatives;
    for (const char* extension : coding.alternativeExtensions)
        if (extension)
            alternatives.Add(extension);
    SetAltExtensions(alternatives);
    SetType(coding.type);
    SetMimeType(coding.mimeType);
}

HeifHandler::~HeifHandler()
{
    heif_deinit();
}

// Looks only at the file's leading box and decodes nothing. The match with the coding's brand
// keeps handlers for different codings from claiming each other's files.
bool HeifHandler::DoCanRead(wxInputStream& stream)
{
    return ReadIsoImageFormat(stream) == m_coding.brand;
}

int HeifHandler::DoGetImageCount(wxInputStream& stream)
{
    Bytes file;
    if (!ReadRemainingBytes(stream, file))
        return 0;
    // A file that cannot be parsed counts as 0 images, without an error in the log.
    wxLogNull quiet;
    const Context context = Open(file);
    return context ? heif_context_get_number_of_top_level_images(context.get()) : 0;
}

bool HeifHandler::LoadFile(wxImage* image, wxInputStream& stream, bool verbose, int index)
{
    Bytes file;
    if (!ReadRemainingBytes(stream, file))
        return false;
    // Logging is off for as long as a wxLogNull exists. The pointer makes it depend on `verbose`
    // and still last until Decode has returned.
    std::unique_ptr<wxLogNull> quiet(verbose ? nullptr : new wxLogNull);
    // The default index of -1 becomes 0, the primary image.
    return Decode(file, std::max(0, index), m_coding, *image);
}

// Asks for an encoder just as EncodeImage does, but logs nothing and gives it back at once. The
// encoder is declared after the context, so it is released first.
bool HeifHandler::CanWrite() const
{
    const Context context(heif_context_alloc());
    heif_encoder* rawEncoder = nullptr;
    const bool found =
        context && m_findEncoder(context.get(), m_coding.compression, &rawEncoder).code ==
                       heif_error_Ok;
    const Owned<heif_encoder, heif_encoder_release> encoder(rawEncoder);
    return found && encoder;
}

// The whole file is built in memory first, so a failed encoding writes nothing to the stream.
// `verbose` is not used.
bool HeifHandler::SaveFile(wxImage* image, wxOutputStream& stream, bool)
{
    Bytes encoded;
    return Encode(*image, m_findEncoder, m_coding, encoded) &&
           WriteAllBytes(stream, encoded.data(), encoded.size());
}

DeepRead HeifHandler::ReadDeep(const Bytes& file, DeepImage& image) const
{
    const Context context = Open(file);
    if (!context)
        return DeepRead::Failed;
    const std::vector<heif_item_id> ids = ImageIds(context.get());
    heif_image_handle* rawHandle = nullptr;
    if (ids.empty() || heif_context_get_image_handle(context.get(), ids.front(), &rawHandle)
                               .code != heif_error_Ok)
        return DeepRead::NotDeep;
    const Handle handle(rawHandle);
    // Several images go to the 8-bit path, which warns that one is kept.
    if (ids.size() != 1 || heif_image_handle_get_luma_bits_per_pixel(handle.get()) <= 8)
        return DeepRead::NotDeep;
    const bool alpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
    heif_image* rawImage = nullptr;
    if (!DecodeClaimed(context.get(), handle.get(),
                       alpha ? heif_chroma_interleaved_RRGGBBAA_LE
                             : heif_chroma_interleaved_RRGGBB_LE,
                       nullptr, &rawImage))
        return DeepRead::Failed;
    const Image decoded(rawImage);
    // Brought to its declared size by the 8-bit decoder.
    if (OfAnotherSize(handle.get(), decoded.get()))
        return DeepRead::NotDeep;
    const int bits = heif_image_get_bits_per_pixel_range(decoded.get(), heif_channel_interleaved);
    int stride = 0;
    const uint8_t* plane =
        heif_image_get_plane_readonly(decoded.get(), heif_channel_interleaved, &stride);
    const int channels = alpha ? 4 : 3;
    if (!plane || bits <= 8 || bits > 16 ||
        !image.Allocate(heif_image_get_width(decoded.get(), heif_channel_interleaved),
                        heif_image_get_height(decoded.get(), heif_channel_interleaved), channels))
        return DeepRead::Failed;
    image.bits = bits;
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* from = plane + static_cast<size_t>(y) * static_cast<size_t>(stride);
        uint16_t* to = image.Row(y);
        for (size_t i = 0; i < image.RowSamples(); ++i, from += 2)
            to[i] = WidenSample(std::min<uint32_t>(from[0] | from[1] << 8, (1u << bits) - 1), bits);
    }
    image.exif = ExifFromTiffHeader(MetadataBlock(handle.get(), "Exif", nullptr));
    image.xmp = MetadataBlock(handle.get(), "mime", "application/rdf+xml");
    image.icc = IccProfile(handle.get());
    image.colour = ColourOf(handle.get(), decoded.get());
    image.lossless = m_coding.keepsLossless && StoredAsRgb(handle.get());
    return DeepRead::Read;
}

bool HeifHandler::WriteDeep(const DeepImage& image, int quality, Chroma chroma,
                            Bytes& encoded) const
{
    EncodingChoices choices;
    choices.quality = quality > 0 ? quality : m_coding.defaultQuality;
    choices.lossless = m_coding.keepsLossless && image.lossless;
    const bool grey = chroma == Chroma::None && m_coding.writesDeepGrey && !choices.lossless;
    // Grey written in colour has the least chroma.
    choices.chroma = EncoderWordOf(chroma == Chroma::None && !grey ? Chroma::Quarter : chroma);
    choices.exif = image.exif;
    choices.xmp = image.xmp;
    const int bits = m_coding.deepBits(image.bits, choices.lossless);
    choices.bits = bits;
    DeepImage described = image;
    // Coded as RGB itself when stored without loss (see DescribeAsRgb), in
    // the picture's own primaries and transfer.
    if (choices.lossless && described.colour) {
        described.colour->matrix = heif_matrix_coefficients_RGB_GBR;
        described.colour->fullRange = true;
    }
    choices.colourDescribed = described.colour.has_value();
    const Image made = MakeDeepImage(described, bits, grey);
    return made && EncodeImage(made.get(), m_findEncoder, m_coding, choices, encoded);
}
