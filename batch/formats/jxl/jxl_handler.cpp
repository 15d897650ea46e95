#include "batch/formats/jxl/jxl_handler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include <jxl/decode.h>
#include <jxl/encode.h>
#include <wx/intl.h>
#include <wx/log.h>

#include "batch/base/library_prints.h"
#include "batch/base/owned.h"
#include "batch/formats/bitmap_types.h"
#include "batch/formats/chroma.h"
#include "batch/formats/colour/cicp_option.h"
#include "batch/formats/image_options.h"
#include "batch/formats/interleaved_pixels.h"
#include "batch/formats/stream_bytes.h"

namespace {

// No metadata box a file may bring is allowed to grow past this.
constexpr size_t kMaxBoxSize = 16 << 20;

// The EXIF and XML boxes as they are read, one at a time.
class BoxReader {
public:
    explicit BoxReader(JxlDecoder* decoder) : m_decoder(decoder) {}

    void Start()
    {
        Finish();
        JxlBoxType type;
        if (JxlDecoderGetBoxType(m_decoder, type, JXL_TRUE) != JXL_DEC_SUCCESS)
            return;
        if (std::memcmp(type, "Exif", 4) == 0)
            m_target = &exif;
        else if (std::memcmp(type, "xml ", 4) == 0)
            m_target = &xmp;
        else
            return;
        m_target->assign(65536, 0);
        JxlDecoderSetBoxBuffer(m_decoder, m_target->data(), m_target->size());
    }

    bool Grow()
    {
        if (!m_target)
            return false;
        const size_t used = m_target->size() - JxlDecoderReleaseBoxBuffer(m_decoder);
        if (2 * m_target->size() > kMaxBoxSize) {
            m_target->clear();
            m_target = nullptr;
            return false;
        }
        m_target->resize(2 * m_target->size());
        JxlDecoderSetBoxBuffer(m_decoder, m_target->data() + used, m_target->size() - used);
        return true;
    }

    void Finish()
    {
        if (m_target)
            m_target->resize(m_target->size() - JxlDecoderReleaseBoxBuffer(m_decoder));
        m_target = nullptr;
    }

    Bytes exif, xmp;

private:
    JxlDecoder* m_decoder;
    Bytes* m_target = nullptr;
};

// An EXIF box starts with the offset of its TIFF header past those 4 bytes.
Bytes ExifFromTiffHeader(const Bytes& box)
{
    if (box.size() < 4)
        return Bytes();
    const size_t offset =
        (size_t{box[0]} << 24) | (size_t{box[1]} << 16) | (size_t{box[2]} << 8) | box[3];
    if (offset > box.size() - 4)
        return Bytes();
    return Bytes(box.begin() + 4 + static_cast<long>(offset), box.end());
}

Bytes OriginalIccProfile(JxlDecoder* decoder)
{
    JxlColorEncoding encoding;
    // A profile the codestream describes by its parameters is plain sRGB or
    // the like, which every reader assumes anyway; only an embedded one is kept.
    if (JxlDecoderGetColorAsEncodedProfile(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_ORIGINAL,
                                           &encoding) == JXL_DEC_SUCCESS)
        return Bytes();
    size_t size = 0;
    if (JxlDecoderGetICCProfileSize(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_ORIGINAL, &size) !=
            JXL_DEC_SUCCESS ||
        size == 0)
        return Bytes();
    Bytes profile(size);
    if (JxlDecoderGetColorAsICCProfile(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_ORIGINAL,
                                       profile.data(), size) != JXL_DEC_SUCCESS)
        return Bytes();
    return profile;
}

// libjxl says why it failed only on standard error, after the place in its
// source ("./lib/jxl/decode.cc:2143: missing input"): its last words, without
// that place, or an empty string.
wxString LibraryReason(const LibraryPrints& prints)
{
    const std::vector<wxString> lines = prints.Lines();
    if (lines.empty())
        return wxString();
    wxString words = lines.back();
    const int colon = words.Find(':');
    if (colon != wxNOT_FOUND) {
        wxString rest;
        long line = 0;
        if (words.Mid(static_cast<size_t>(colon) + 1).BeforeFirst(':', &rest).ToLong(&line))
            words = rest.Trim(false);
    }
    return words;
}

// A gamma's exponent as libjxl states it, against the reciprocal of the
// display gamma that CICP names.
bool IsGammaOf(double exponent, double displayGamma)
{
    return std::abs(exponent - 1 / displayGamma) < 0.001;
}

// A colour encoding with a name as its CICP numbers (D65 white, or DCI's
// for DCI-P3), or nothing for one CICP does not name.
std::optional<ColourDescription> CicpOf(const JxlColorEncoding& encoding)
{
    if (encoding.color_space != JXL_COLOR_SPACE_RGB && encoding.color_space != JXL_COLOR_SPACE_GRAY)
        return std::nullopt;
    ColourDescription colour;
    const bool d65 = encoding.white_point == JXL_WHITE_POINT_D65;
    if (encoding.color_space == JXL_COLOR_SPACE_GRAY && d65)
        colour.primaries = 1;
    else if (encoding.primaries == JXL_PRIMARIES_SRGB && d65)
        colour.primaries = 1;
    else if (encoding.primaries == JXL_PRIMARIES_2100 && d65)
        colour.primaries = 9;
    else if (encoding.primaries == JXL_PRIMARIES_P3)
        colour.primaries = d65 ? 12 : encoding.white_point == JXL_WHITE_POINT_DCI ? 11 : 0;
    if (colour.primaries == 0 || colour.primaries == 2)
        return std::nullopt;
    switch (encoding.transfer_function) {
    case JXL_TRANSFER_FUNCTION_709: colour.transfer = 1; break;
    case JXL_TRANSFER_FUNCTION_LINEAR: colour.transfer = 8; break;
    case JXL_TRANSFER_FUNCTION_SRGB: colour.transfer = 13; break;
    case JXL_TRANSFER_FUNCTION_PQ: colour.transfer = 16; break;
    case JXL_TRANSFER_FUNCTION_DCI: colour.transfer = 17; break;
    case JXL_TRANSFER_FUNCTION_HLG: colour.transfer = 18; break;
    case JXL_TRANSFER_FUNCTION_GAMMA:
        colour.transfer = IsGammaOf(encoding.gamma, 2.2) ? 4 : IsGammaOf(encoding.gamma, 2.8) ? 5 : 2;
        break;
    default: break;
    }
    if (colour.transfer == 2)
        return std::nullopt;
    // As AVIF and HEIC store such pictures: BT.2020's matrix for its
    // primaries, BT.601's for the others.
    colour.matrix = colour.primaries == 9 ? 9 : 6;
    return colour;
}

// The encoding CICP numbers name, from sRGB's (grey's, for `grey`), where
// libjxl has a name for them; sRGB for any other.
JxlColorEncoding EncodingOf(const std::optional<ColourDescription>& colour, bool grey)
{
    JxlColorEncoding encoding;
    JxlColorEncodingSetToSRGB(&encoding, grey ? JXL_TRUE : JXL_FALSE);
    if (!colour)
        return encoding;
    JxlColorEncoding named = encoding;
    switch (colour->primaries) {
    case 1: break;
    case 9: named.primaries = JXL_PRIMARIES_2100; break;
    case 11: named.primaries = JXL_PRIMARIES_P3; named.white_point = JXL_WHITE_POINT_DCI; break;
    case 12: named.primaries = JXL_PRIMARIES_P3; break;
    default: return encoding;
    }
    switch (colour->transfer) {
    case 1: case 6: case 14: case 15: named.transfer_function = JXL_TRANSFER_FUNCTION_709; break;
    case 4: named.transfer_function = JXL_TRANSFER_FUNCTION_GAMMA; named.gamma = 1 / 2.2; break;
    case 5: named.transfer_function = JXL_TRANSFER_FUNCTION_GAMMA; named.gamma = 1 / 2.8; break;
    case 8: named.transfer_function = JXL_TRANSFER_FUNCTION_LINEAR; break;
    case 13: break;
    case 16: named.transfer_function = JXL_TRANSFER_FUNCTION_PQ; break;
    case 17: named.transfer_function = JXL_TRANSFER_FUNCTION_DCI; break;
    case 18: named.transfer_function = JXL_TRANSFER_FUNCTION_HLG; break;
    default: return encoding;
    }
    return named;
}

// The first frame of a file as libjxl gives it, with what the file says
// beside it.
struct DecodedFrame {
    JxlBasicInfo info{};
    JxlPixelFormat format{3, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    Bytes pixels, profile, exif, xmp;
    std::optional<JxlColorEncoding> encoding;  // what the pixels are in, where it has a name
    size_t width = 0, height = 0;  // as shown, once turned as the file says
};

// Decodes the first frame, 8 bits a sample in RGB (and alpha), or when
// `deep`, 16 bits a sample in the file's own colour channels; a `deep`
// decode of a file of at most 8 bits (or of floating-point samples) stops
// at its header and gives NotDeep.
DeepRead DecodeFrame(const Bytes& file, bool deep, DecodedFrame& frame)
{
    const LibraryPrints prints;
    Owned<JxlDecoder, JxlDecoderDestroy> owner(JxlDecoderCreate(nullptr));
    JxlDecoder* decoder = owner.get();
    if (!decoder ||
        JxlDecoderSubscribeEvents(decoder, JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING |
                                               JXL_DEC_FULL_IMAGE | JXL_DEC_BOX) !=
            JXL_DEC_SUCCESS ||
        JxlDecoderSetInput(decoder, file.data(), file.size()) != JXL_DEC_SUCCESS)
        return DeepRead::Failed;
    JxlDecoderCloseInput(decoder);
    JxlDecoderSetDecompressBoxes(decoder, JXL_TRUE);
    // Colours stored multiplied by their alpha are divided back, as every
    // other format gives them.
    JxlDecoderSetUnpremultiplyAlpha(decoder, JXL_TRUE);

    JxlBasicInfo& info = frame.info;
    JxlPixelFormat& format = frame.format;
    BoxReader boxes(decoder);
    bool decoded = false, cutShort = false;
    for (bool more = true; more;) {
        switch (JxlDecoderProcessInput(decoder)) {
        case JXL_DEC_BASIC_INFO:
            if (JxlDecoderGetBasicInfo(decoder, &info) != JXL_DEC_SUCCESS)
                return DeepRead::Failed;
            if (deep && (info.bits_per_sample <= 8 || info.exponent_bits_per_sample != 0))
                return DeepRead::NotDeep;
            format.num_channels = (deep ? info.num_color_channels : 3) + (info.alpha_bits > 0 ? 1 : 0);
            format.data_type = deep ? JXL_TYPE_UINT16 : JXL_TYPE_UINT8;
            break;
        case JXL_DEC_COLOR_ENCODING:
            if (info.uses_original_profile)
                frame.profile = OriginalIccProfile(decoder);
            if (JxlColorEncoding encoding; JxlDecoderGetColorAsEncodedProfile(
                    decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &encoding) == JXL_DEC_SUCCESS)
                frame.encoding = encoding;
            break;
        case JXL_DEC_NEED_IMAGE_OUT_BUFFER: {
            // Only the first frame of an animation is kept.
            if (decoded) {
                more = false;
                break;
            }
            size_t size = 0;
            if (JxlDecoderImageOutBufferSize(decoder, &format, &size) != JXL_DEC_SUCCESS)
                return DeepRead::Failed;
            frame.pixels.resize(size);
            if (JxlDecoderSetImageOutBuffer(decoder, &format, frame.pixels.data(), size) !=
                JXL_DEC_SUCCESS)
                return DeepRead::Failed;
            break;
        }
        case JXL_DEC_FULL_IMAGE:
            decoded = true;
            break;
        case JXL_DEC_BOX:
            boxes.Start();
            break;
        case JXL_DEC_BOX_NEED_MORE_OUTPUT:
            if (!boxes.Grow())
                more = false;
            break;
        case JXL_DEC_SUCCESS:
            boxes.Finish();
            more = false;
            break;
        case JXL_DEC_NEED_MORE_INPUT:
            cutShort = true;
            more = false;
            break;
        default:
            // An error, or a file cut short: the picture counts if it is whole.
            more = false;
            break;
        }
    }
    if (!decoded) {
        const wxString reason = LibraryReason(prints);
        if (!reason.empty())
            wxLogError("%s", reason);
        else if (cutShort)
            wxLogError(_("the file ends before its picture does"));
        else
            wxLogError(_("the JPEG XL picture could not be decoded"));
        return DeepRead::Failed;
    }
    // Frames turned sideways by the file's orientation swap the sizes.
    frame.width = info.xsize;
    frame.height = info.ysize;
    if (info.orientation >= JXL_ORIENT_TRANSPOSE)
        std::swap(frame.width, frame.height);
    frame.exif = ExifFromTiffHeader(boxes.exif);
    frame.xmp = boxes.xmp;
    return DeepRead::Read;
}

bool Decode(const Bytes& file, wxImage& image)
{
    DecodedFrame frame;
    if (DecodeFrame(file, false, frame) != DeepRead::Read)
        return false;
    const bool alpha = frame.format.num_channels == 4;
    if (!ImageFromInterleaved(image, static_cast<int>(frame.width), static_cast<int>(frame.height),
                              frame.pixels.data(), frame.width * frame.format.num_channels, alpha))
        return false;
    SetBytesOption(image, kImageOptionExif, frame.exif);
    SetBytesOption(image, kImageOptionXmp, frame.xmp);
    SetBytesOption(image, kImageOptionIccProfile, frame.profile);
    image.SetOption(kImageOptionLossless, frame.info.uses_original_profile ? 1 : 0);
    image.SetOption(wxIMAGE_OPTION_BITSPERSAMPLE, static_cast<int>(frame.info.bits_per_sample));
    return true;
}

// The distance (0 lossless, 1 visually lossless, up to 15) for a quality
// from 0 to 100, as libjxl's own command-line encoder maps them.
float DistanceFor(int quality)
{
    quality = std::min(100, std::max(0, quality));
    if (quality >= 30)
        return 0.1f + static_cast<float>(100 - quality) * 0.09f;
    return 6.4f + static_cast<float>(std::pow(2.5, (30 - quality) / 5.0) / 6.25);
}

// An ICC profile for grey pixels (its colour space, at bytes 16 to 19, is
// "GRAY"), which libjxl takes only for a picture of one colour channel.
bool IsGreyProfile(const Bytes& icc)
{
    return icc.size() >= 20 && std::memcmp(icc.data() + 16, "GRAY", 4) == 0;
}

// The pixels with one colour channel, the first (a grey source's three are
// equal), and alpha if `alpha`.
Bytes GreyPixels(const Bytes& interleaved, bool alpha)
{
    const size_t in = alpha ? 4 : 3, out = alpha ? 2 : 1;
    Bytes grey(interleaved.size() / in * out);
    for (size_t i = 0, o = 0; i < interleaved.size(); i += in, o += out) {
        grey[o] = interleaved[i];
        if (alpha)
            grey[o + 1] = interleaved[i + 3];
    }
    return grey;
}

bool AddBoxes(JxlEncoder* encoder, Bytes exif, const Bytes& xmp)
{
    if (exif.empty() && xmp.empty())
        return true;
    if (JxlEncoderUseBoxes(encoder) != JXL_ENC_SUCCESS)
        return false;
    if (!exif.empty()) {
        exif.insert(exif.begin(), 4, 0);  // the TIFF header follows at once
        if (JxlEncoderAddBox(encoder, "Exif", exif.data(), exif.size(), JXL_FALSE) !=
            JXL_ENC_SUCCESS)
            return false;
    }
    return xmp.empty() ||
           JxlEncoderAddBox(encoder, "xml ", xmp.data(), xmp.size(), JXL_FALSE) == JXL_ENC_SUCCESS;
}

// A picture as it is handed to the encoder, with what goes beside it.
struct FrameToEncode {
    uint32_t width = 0, height = 0;
    uint32_t colours = 3;  // colour channels: 1 or 3
    bool alpha = false;
    uint32_t bits = 8;     // as the file will say; samples come as 8 or 16 bits
    const void* pixels = nullptr;
    size_t size = 0;
    bool lossless = false;
    int quality = kDefaultJxlQuality;
    Bytes icc, exif, xmp;
    std::optional<ColourDescription> colour;  // used where there is no ICC profile
};

bool EncodeFrame(const FrameToEncode& frame, Bytes& encoded)
{
    Owned<JxlEncoder, JxlEncoderDestroy> owner(JxlEncoderCreate(nullptr));
    JxlEncoder* encoder = owner.get();
    if (!encoder)
        return false;
    JxlBasicInfo info;
    JxlEncoderInitBasicInfo(&info);
    info.xsize = frame.width;
    info.ysize = frame.height;
    info.bits_per_sample = frame.bits;
    info.num_color_channels = frame.colours;
    info.alpha_bits = frame.alpha ? frame.bits : 0;
    info.num_extra_channels = frame.alpha ? 1 : 0;
    info.uses_original_profile = frame.lossless ? JXL_TRUE : JXL_FALSE;
    if (!AddBoxes(encoder, frame.exif, frame.xmp) ||
        JxlEncoderSetBasicInfo(encoder, &info) != JXL_ENC_SUCCESS)
        return false;

    const JxlColorEncoding named = EncodingOf(frame.colour, frame.colours == 1);
    if (frame.icc.empty()
            ? JxlEncoderSetColorEncoding(encoder, &named) != JXL_ENC_SUCCESS
            : JxlEncoderSetICCProfile(encoder, frame.icc.data(), frame.icc.size()) != JXL_ENC_SUCCESS)
        return false;

    JxlEncoderFrameSettings* settings = JxlEncoderFrameSettingsCreate(encoder, nullptr);
    if (!settings ||
        JxlEncoderFrameSettingsSetOption(settings, JXL_ENC_FRAME_SETTING_EFFORT,
                                         frame.lossless ? kJxlLosslessEffort : kJxlLossyEffort) !=
            JXL_ENC_SUCCESS ||
        (frame.lossless ? JxlEncoderSetFrameLossless(settings, JXL_TRUE)
                        : JxlEncoderSetFrameDistance(settings, DistanceFor(frame.quality))) !=
            JXL_ENC_SUCCESS)
        return false;

    const JxlPixelFormat format{frame.colours + (frame.alpha ? 1u : 0u),
                                frame.bits > 8 ? JXL_TYPE_UINT16 : JXL_TYPE_UINT8,
                                JXL_NATIVE_ENDIAN, 0};
    if (JxlEncoderAddImageFrame(settings, &format, frame.pixels, frame.size) != JXL_ENC_SUCCESS)
        return false;
    JxlEncoderCloseInput(encoder);

    encoded.assign(65536, 0);
    size_t used = 0;
    while (true) {
        uint8_t* next = encoded.data() + used;
        size_t available = encoded.size() - used;
        const JxlEncoderStatus status = JxlEncoderProcessOutput(encoder, &next, &available);
        used = encoded.size() - available;
        if (status == JXL_ENC_SUCCESS)
            break;
        if (status != JXL_ENC_NEED_MORE_OUTPUT)
            return false;
        encoded.resize(2 * encoded.size());
    }
    encoded.resize(used);
    return true;
}

bool Encode(const wxImage& source, Bytes& encoded)
{
    FrameToEncode frame;
    frame.width = static_cast<uint32_t>(source.GetWidth());
    frame.height = static_cast<uint32_t>(source.GetHeight());
    frame.alpha = HasTransparency(source);
    frame.icc = GetBytesOption(source, kImageOptionIccProfile);
    frame.colour = GetCicpOption(source);
    frame.exif = GetBytesOption(source, kImageOptionExif);
    frame.xmp = GetBytesOption(source, kImageOptionXmp);
    frame.lossless = source.GetOptionInt(kImageOptionLossless) == 1;
    if (source.HasOption(wxIMAGE_OPTION_QUALITY))
        frame.quality = source.GetOptionInt(wxIMAGE_OPTION_QUALITY);
    // A grey source with its profile (a JPEG of one channel made into JPEG XL
    // keeps one) is written grey, and so is a grey copy (see
    // kImageOptionChroma) without a profile, whose CICP numbers say grey's.
    const bool grey = IsGreyProfile(frame.icc) ||
                      (frame.icc.empty() && GetChromaOption(source) == Chroma::None);
    frame.colours = grey ? 1 : 3;
    const Bytes pixels = grey ? GreyPixels(InterleavedPixels(source, frame.alpha), frame.alpha)
                              : InterleavedPixels(source, frame.alpha);
    frame.pixels = pixels.data();
    frame.size = pixels.size();
    return EncodeFrame(frame, encoded);
}

// libjxl's reason for a failure, with what it was doing.
void LogEncoderFailure(const LibraryPrints& prints)
{
    const wxString reason = LibraryReason(prints);
    wxLogError("%s", reason.empty() ? wxString(_("the JPEG XL encoder failed"))
                                    : wxString::Format(_("the JPEG XL encoder failed: %s"), reason));
}

}  // namespace

JxlHandler::JxlHandler()
{
    SetName("JPEG XL file");
    SetExtension("jxl");
    SetType(kBitmapTypeJxl);
    SetMimeType("image/jxl");
}

bool JxlHandler::DoCanRead(wxInputStream& stream)
{
    uint8_t head[12];
    const size_t got = stream.Read(head, sizeof head).LastRead();
    const JxlSignature signature = JxlSignatureCheck(head, got);
    return signature == JXL_SIG_CODESTREAM || signature == JXL_SIG_CONTAINER;
}

bool JxlHandler::LoadFile(wxImage* image, wxInputStream& stream, bool verbose, int index)
{
    Bytes file;
    if (index > 0 || !ReadRemainingBytes(stream, file))
        return false;
    std::unique_ptr<wxLogNull> quiet(verbose ? nullptr : new wxLogNull);
    return Decode(file, *image);
}

bool JxlHandler::SaveFile(wxImage* image, wxOutputStream& stream, bool)
{
    Bytes encoded;
    const LibraryPrints prints;
    if (!Encode(*image, encoded)) {
        LogEncoderFailure(prints);
        return false;
    }
    return WriteAllBytes(stream, encoded.data(), encoded.size());
}

DeepRead ReadDeepJxl(const Bytes& file, DeepImage& image)
{
    DecodedFrame frame;
    const DeepRead read = DecodeFrame(file, true, frame);
    if (read != DeepRead::Read)
        return read;
    if (!image.Allocate(static_cast<int>(frame.width), static_cast<int>(frame.height),
                        static_cast<int>(frame.format.num_channels)) ||
        frame.pixels.size() < image.samples.size() * sizeof(uint16_t))
        return DeepRead::Failed;
    std::memcpy(image.samples.data(), frame.pixels.data(), image.samples.size() * sizeof(uint16_t));
    image.bits = static_cast<int>(frame.info.bits_per_sample);
    image.exif = frame.exif;
    image.xmp = frame.xmp;
    image.icc = frame.profile;
    image.lossless = frame.info.uses_original_profile;
    if (frame.profile.empty() && frame.encoding)
        image.colour = CicpOf(*frame.encoding);
    return DeepRead::Read;
}

bool WriteDeepJxl(const DeepImage& image, int quality, Bytes& encoded)
{
    FrameToEncode frame;
    frame.width = static_cast<uint32_t>(image.width);
    frame.height = static_cast<uint32_t>(image.height);
    frame.colours = image.IsGrey() ? 1 : 3;
    frame.alpha = image.HasAlpha();
    frame.bits = static_cast<uint32_t>(image.bits);
    frame.pixels = image.samples.data();
    frame.size = image.samples.size() * sizeof(uint16_t);
    frame.lossless = image.lossless;
    if (quality > 0)
        frame.quality = quality;
    frame.icc = image.icc;
    frame.exif = image.exif;
    frame.xmp = image.xmp;
    frame.colour = image.colour;
    const LibraryPrints prints;
    if (EncodeFrame(frame, encoded))
        return true;
    LogEncoderFailure(prints);
    return false;
}
