/*
 * Makes camera RAW files into 8-bit images for the toolkit and into 16-bit deep images for callers
 * that keep the depth. Both ways first read the picture's own size from the headers, compare it
 * with the size asked for to choose a full or half-size decode, and then decode the same bytes.
 * Recognising a file leaves nothing behind for loading it, so each step opens the bytes anew.
 */
#include "batch/formats/raw/raw_handler.h"

#include <cstdint>
#include <cstring>
#include <memory>

#include <wx/log.h>
#include <wx/mstream.h>

#include "batch/formats/bitmap_types.h"
#include "batch/formats/interleaved_pixels.h"
#include "batch/formats/raw/raw_decoder.h"
#include "batch/formats/stream_bytes.h"

namespace {

// The extensions of the RAW files LibRaw reads that cameras write most.
const char* const kAlternativeExtensions[] = {"cr2", "cr3", "crw", "nef", "nrw", "arw",
                                              "srf", "sr2", "orf", "raf", "rw2", "pef",
                                              "srw", "mrw", "kdc", "dcr", "x3f"};

// Whether less than the picture's own size is asked for, so that a
// half-size decode does.
bool HalfSizeWanted(PixelSize wanted, PixelSize own)
{
    // A size option that is not set reads as 0, which counts as nothing asked for. Both sides must
    // be smaller: for a picture of 6000 x 4000, 1500 x 1000 gives a half-size decode, 1500 x 4000
    // a full one.
    return wanted.width > 0 && wanted.height > 0 && wanted.width < own.width &&
           wanted.height < own.height;
}

}  // namespace

RawHandler::RawHandler()
{
    SetName("Camera RAW file");
    // SameFormatExtension looks a source's extension up here and among the alternatives, so one
    // added to either also makes its copies TIFF.
    SetExtension("dng");
    wxArrayString alternatives;
    for (const char* extension : kAlternativeExtensions)
        alternatives.Add(extension);
    SetAltExtensions(alternatives);
    SetType(kBitmapTypeRaw);
    SetMimeType("image/x-dcraw");
}

bool RawHandler::DoCanRead(wxInputStream& stream)
{
    // LibRaw reads the whole file: one in memory already (as every file
    // whose format is sought by content) is read where it is, not copied.
    if (auto* memory = dynamic_cast<wxMemoryInputStream*>(&stream)) {
        const wxStreamBuffer* buffer = memory->GetInputStreamBuffer();
        const auto at = static_cast<size_t>(memory->TellI());
        const size_t size = buffer->GetBufferSize();
        // The file counts from the stream's position. A position beyond the buffer, or a failed
        // TellI (-1, the largest size_t once cast), is refused before the subtraction could wrap
        // round.
        return at <= size &&
               ReadRawPictureSize(static_cast<const unsigned char*>(buffer->GetBufferStart()) + at,
                                  size - at)
                   .has_value();
    }
    Bytes file;
    return ReadRemainingBytes(stream, file) &&
           ReadRawPictureSize(file.data(), file.size()).has_value();
}

bool RawHandler::LoadFile(wxImage* image, wxInputStream& stream, bool verbose, int)
{
    Bytes file;
    if (!ReadRemainingBytes(stream, file))
        return false;
    // Lives until the function returns, so with verbose off it also silences the wxLogError below.
    std::unique_ptr<wxLogNull> quiet(verbose ? nullptr : new wxLogNull);
    const std::optional<PixelSize> own = ReadRawPictureSize(file.data(), file.size());
    RawDecoding decoding;
    const PixelSize wanted{image->GetOptionInt(wxIMAGE_OPTION_MAX_WIDTH),
                           image->GetOptionInt(wxIMAGE_OPTION_MAX_HEIGHT)};
    // True only when own holds a size, which the dereferences at the end rely on. Without a size
    // the full decode is tried, and its failure gives the message.
    decoding.halfSize = own && HalfSizeWanted(wanted, *own);
    RawPicture picture;
    wxString problem;
    if (!DecodeRaw(file, decoding, picture, problem)) {
        wxLogError("%s", problem);
        return false;
    }
    if (!ImageFromInterleaved(*image, picture.width, picture.height, picture.pixels.data(),
                              static_cast<size_t>(picture.width) * 3, false))
        return false;
    if (decoding.halfSize) {
        image->SetOption(wxIMAGE_OPTION_ORIGINAL_WIDTH, static_cast<int>(own->width));
        image->SetOption(wxIMAGE_OPTION_ORIGINAL_HEIGHT, static_cast<int>(own->height));
    }
    return true;
}

DeepRead ReadDeepRaw(const Bytes& file, PixelSize reduced, DeepImage& image)
{
    RawDecoding decoding;
    decoding.bits = 16;
    const std::optional<PixelSize> own = ReadRawPictureSize(file.data(), file.size());
    decoding.halfSize = own && HalfSizeWanted(reduced, *own);
    RawPicture picture;
    wxString problem;
    if (!DecodeRaw(file, decoding, picture, problem)) {
        wxLogError("%s", problem);
        return DeepRead::Failed;
    }
    // The copy below goes by byte count, so the decoder must have given exactly two bytes for each
    // sample allocated.
    if (!image.Allocate(picture.width, picture.height, 3) ||
        picture.pixels.size() != image.samples.size() * sizeof(std::uint16_t))
        return DeepRead::Failed;
    image.bits = 16;
    // LibRaw gives 16-bit samples in the machine's order, as DeepImage keeps them.
    std::memcpy(image.samples.data(), picture.pixels.data(),
                image.samples.size() * sizeof(std::uint16_t));
    return DeepRead::Read;
}
