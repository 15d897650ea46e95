#include "batch/formats/avif/avif_handler.h"

#include <algorithm>
#include <memory>

#include <avif/avif.h>
#include <wx/log.h>

#include "batch/base/owned.h"
#include "batch/formats/bitmap_types.h"
#include "batch/formats/file_type_box.h"
#include "batch/formats/image_options.h"
#include "batch/formats/interleaved_pixels.h"
#include "batch/formats/stream_bytes.h"

namespace {


Bytes BytesOf(const avifRWData& data)
{
    return Bytes(data.data, data.data + data.size);
}

// EXIF in an AVIF may start with the offset of its TIFF header (as the HEIF
// item does); the option holds it from that header on.
Bytes ExifFromTiffHeader(const avifRWData& data)
{
    const Bytes exif = BytesOf(data);
    for (size_t at = 0; at + 4 <= exif.size() && at <= 10; ++at)
        if ((exif[at] == 'I' && exif[at + 1] == 'I' && exif[at + 2] == 42 && exif[at + 3] == 0) ||
            (exif[at] == 'M' && exif[at + 1] == 'M' && exif[at + 2] == 0 && exif[at + 3] == 42))
            return Bytes(exif.begin() + static_cast<long>(at), exif.end());
    return Bytes();
}

// The file's rotation (anticlockwise, in quarter turns) and then its mirror.
wxImage Transformed(const wxImage& stored, const avifImage& image)
{
    wxImage shown = stored;
    if (image.transformFlags & AVIF_TRANSFORM_IROT) {
        switch (image.irot.angle & 3) {
        case 1: shown = shown.Rotate90(false); break;
        case 2: shown = shown.Rotate180(); break;
        case 3: shown = shown.Rotate90(true); break;
        default: break;
        }
    }
    if (image.transformFlags & AVIF_TRANSFORM_IMIR)
        shown = shown.Mirror(image.imir.mode == 1);
    return shown;
}

bool Decode(const Bytes& file, wxImage& image)
{
    Owned<avifDecoder, avifDecoderDestroy> decoder(avifDecoderCreate());
    if (!decoder)
        return false;
    // The run already gives each processor core a file of its own.
    decoder->maxThreads = 1;
    // Files from older encoders miss boxes that are strictly required.
    decoder->strictFlags = AVIF_STRICT_DISABLED;
    avifResult result = avifDecoderSetIOMemory(decoder.get(), file.data(), file.size());
    if (result == AVIF_RESULT_OK)
        result = avifDecoderParse(decoder.get());
    if (result == AVIF_RESULT_OK)
        result = avifDecoderNextImage(decoder.get());
    if (result != AVIF_RESULT_OK) {
        wxLogError("%s", avifResultToString(result));
        return false;
    }
    const avifImage& decoded = *decoder->image;
    const bool alpha = decoded.alphaPlane != nullptr;
    avifRGBImage rgb;
    avifRGBImageSetDefaults(&rgb, &decoded);
    rgb.depth = 8;
    rgb.format = alpha ? AVIF_RGB_FORMAT_RGBA : AVIF_RGB_FORMAT_RGB;
    avifRGBImageAllocatePixels(&rgb);
    wxImage stored;
    result = avifImageYUVToRGB(&decoded, &rgb);
    const bool made = result == AVIF_RESULT_OK &&
                      ImageFromInterleaved(stored, static_cast<int>(rgb.width),
                                           static_cast<int>(rgb.height), rgb.pixels, rgb.rowBytes,
                                           alpha);
    avifRGBImageFreePixels(&rgb);
    if (!made) {
        wxLogError("%s", avifResultToString(result));
        return false;
    }
    image = Transformed(stored, decoded);
    SetBytesOption(image, kImageOptionExif, ExifFromTiffHeader(decoded.exif));
    SetBytesOption(image, kImageOptionXmp, BytesOf(decoded.xmp));
    SetBytesOption(image, kImageOptionIccProfile, BytesOf(decoded.icc));
    const bool lossless = decoded.matrixCoefficients == AVIF_MATRIX_COEFFICIENTS_IDENTITY &&
                          decoded.yuvFormat == AVIF_PIXEL_FORMAT_YUV444;
    image.SetOption(kImageOptionLossless, lossless ? 1 : 0);
    return true;
}

// libavif's quantizer (0 best, 63 worst) for a quality from 0 to 100.
int QuantizerFor(int quality)
{
    return ((100 - std::min(100, std::max(0, quality))) * AVIF_QUANTIZER_WORST_QUALITY + 50) / 100;
}

bool Encode(const wxImage& source, Bytes& encoded)
{
    const bool lossless = source.GetOptionInt(kImageOptionLossless) == 1;
    const bool alpha = HasTransparency(source);
    const int width = source.GetWidth(), height = source.GetHeight();
    Owned<avifImage, avifImageDestroy> image(avifImageCreate(
        width, height, 8, lossless ? AVIF_PIXEL_FORMAT_YUV444 : AVIF_PIXEL_FORMAT_YUV420));
    if (!image)
        return false;
    image->yuvRange = AVIF_RANGE_FULL;
    image->colorPrimaries = AVIF_COLOR_PRIMARIES_BT709;
    image->transferCharacteristics = AVIF_TRANSFER_CHARACTERISTICS_SRGB;
    image->matrixCoefficients =
        lossless ? AVIF_MATRIX_COEFFICIENTS_IDENTITY : AVIF_MATRIX_COEFFICIENTS_BT601;

    Bytes pixels = InterleavedPixels(source, alpha);
    avifRGBImage rgb;
    avifRGBImageSetDefaults(&rgb, image.get());
    rgb.depth = 8;
    rgb.format = alpha ? AVIF_RGB_FORMAT_RGBA : AVIF_RGB_FORMAT_RGB;
    rgb.pixels = pixels.data();
    rgb.rowBytes = static_cast<uint32_t>((alpha ? 4 : 3) * width);
    avifResult result = avifImageRGBToYUV(image.get(), &rgb);
    if (result != AVIF_RESULT_OK) {
        wxLogError("%s", avifResultToString(result));
        return false;
    }
    const Bytes exif = GetBytesOption(source, kImageOptionExif);
    const Bytes xmp = GetBytesOption(source, kImageOptionXmp);
    const Bytes icc = GetBytesOption(source, kImageOptionIccProfile);
    if (!exif.empty())
        avifImageSetMetadataExif(image.get(), exif.data(), exif.size());
    if (!xmp.empty())
        avifImageSetMetadataXMP(image.get(), xmp.data(), xmp.size());
    if (!icc.empty())
        avifImageSetProfileICC(image.get(), icc.data(), icc.size());

    Owned<avifEncoder, avifEncoderDestroy> encoder(avifEncoderCreate());
    if (!encoder)
        return false;
    encoder->maxThreads = 1;
    encoder->speed = kAvifEncoderSpeed;
    const int quantizer =
        lossless ? AVIF_QUANTIZER_LOSSLESS
                 : QuantizerFor(source.HasOption(wxIMAGE_OPTION_QUALITY)
                                    ? source.GetOptionInt(wxIMAGE_OPTION_QUALITY)
                                    : kDefaultAvifQuality);
    encoder->minQuantizer = encoder->maxQuantizer = quantizer;
    encoder->minQuantizerAlpha = encoder->maxQuantizerAlpha = quantizer;
    avifRWData output = AVIF_DATA_EMPTY;
    result = avifEncoderWrite(encoder.get(), image.get(), &output);
    if (result == AVIF_RESULT_OK)
        encoded = BytesOf(output);
    else
        wxLogError("%s", avifResultToString(result));
    avifRWDataFree(&output);
    return result == AVIF_RESULT_OK;
}

}  // namespace

AvifHandler::AvifHandler()
{
    SetName("AVIF file");
    SetExtension("avif");
    SetType(kBitmapTypeAvif);
    SetMimeType("image/avif");
}

bool AvifHandler::DoCanRead(wxInputStream& stream)
{
    return ReadIsoImageFormat(stream) == IsoImageFormat::Avif;
}

bool AvifHandler::LoadFile(wxImage* image, wxInputStream& stream, bool verbose, int index)
{
    Bytes file;
    if (index > 0 || !ReadRemainingBytes(stream, file))
        return false;
    if (verbose)
        return Decode(file, *image);
    wxLogNull quiet;
    return Decode(file, *image);
}

bool AvifHandler::SaveFile(wxImage* image, wxOutputStream& stream, bool)
{
    Bytes encoded;
    return Encode(*image, encoded) && WriteAllBytes(stream, encoded.data(), encoded.size());
}
