#include "batch/formats/tiff/tiff_handler.h"

#include <algorithm>
#include <climits>

#include <wx/stream.h>

#include "batch/base/owned.h"
#include "batch/formats/stream_bytes.h"
#include "batch/formats/tiff/tiff_cmyk.h"
#include "batch/formats/tiff/tiff_memory.h"

namespace {

using TiffHandle = Owned<TIFF, TIFFClose>;

// The rest of the stream from `start`, where the file begins; empty where
// it cannot be read.
Bytes ReadFrom(wxInputStream& stream, wxFileOffset start)
{
    Bytes bytes;
    if (start == wxInvalidOffset || stream.SeekI(start) == wxInvalidOffset ||
        !ReadRemainingBytes(stream, bytes))
        return {};
    return bytes;
}

// The page opened in memory at `index`; null where libtiff cannot.
TiffHandle OpenPage(TiffMemoryFile& memory, const Bytes& file, int index)
{
    memory.reading = &file;
    TiffHandle tiff(OpenTiffInMemory(memory, "rm"));
    if (tiff && !TIFFSetDirectory(tiff.get(), static_cast<tdir_t>(index < 0 ? 0 : index)))
        tiff.reset();
    return tiff;
}

// The page's colours read again through its CMYK profile, where it has one.
void ApplyCmykProfile(wxImage& image, const Bytes& file, int index)
{
    TiffMemoryFile memory;
    const TiffHandle tiff = OpenPage(memory, file, index);
    Bytes profile;
    uint32_t width = 0, height = 0;
    if (!tiff || !IsCmykWithProfile(tiff.get(), profile) ||
        !TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) ||
        !TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height) ||
        width != static_cast<uint32_t>(image.GetWidth()) ||
        height != static_cast<uint32_t>(image.GetHeight()))
        return;
    // Into a picture of its own, so that a page libtiff fails on halfway
    // keeps the toolkit's colours whole.
    CmykRows rows(tiff.get(), profile);
    wxImage converted(image.GetWidth(), image.GetHeight(), false);
    if (rows && rows.Read(converted.GetData(), 0, height))
        std::copy_n(converted.GetData(), size_t{width} * height * 3, image.GetData());
}

// A page of 16-bit inks, which the toolkit cannot read (libtiff's RGBA
// reading takes 8-bit CMYK only): read here, through its profile if it has
// one. False where it is not such a page or cannot be decoded.
bool LoadDeepCmyk(wxImage& image, const Bytes& file, int index)
{
    TiffMemoryFile memory;
    const TiffHandle tiff = OpenPage(memory, file, index);
    Bytes profile;
    uint32_t width = 0, height = 0;
    uint16_t bits = 0;
    if (!tiff || !IsReadableCmyk(tiff.get(), profile) ||
        TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_BITSPERSAMPLE, &bits) != 1 || bits != 16 ||
        !TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) ||
        !TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height) || width == 0 || height == 0 ||
        width > static_cast<uint32_t>(INT_MAX) || height > static_cast<uint32_t>(INT_MAX))
        return false;
    CmykRows rows(tiff.get(), profile);
    wxImage converted(static_cast<int>(width), static_cast<int>(height), false);
    if (!rows || !converted.IsOk() || !rows.Read(converted.GetData(), 0, height))
        return false;
    converted.SetOption(wxIMAGE_OPTION_TIFF_PHOTOMETRIC, PHOTOMETRIC_SEPARATED);
    converted.SetOption(wxIMAGE_OPTION_TIFF_BITSPERSAMPLE, 16);
    converted.SetOption(wxIMAGE_OPTION_TIFF_SAMPLESPERPIXEL, 4);
    image = converted;
    return true;
}

}  // namespace

bool TiffHandler::LoadFile(wxImage* image, wxInputStream& stream, bool verbose, int index)
{
    const wxFileOffset start = stream.TellI();
    if (!wxTIFFHandler::LoadFile(image, stream, false, index)) {
        if (LoadDeepCmyk(*image, ReadFrom(stream, start), index))
            return true;
        // Again, to say why, as the toolkit says it.
        return stream.SeekI(start) != wxInvalidOffset &&
               wxTIFFHandler::LoadFile(image, stream, verbose, index);
    }
    // Asked of the toolkit's options first, so that only CMYK pages are read twice.
    if (image->GetOptionInt(wxIMAGE_OPTION_TIFF_PHOTOMETRIC) == PHOTOMETRIC_SEPARATED &&
        image->GetOptionInt(wxIMAGE_OPTION_TIFF_BITSPERSAMPLE) == 8)
        ApplyCmykProfile(*image, ReadFrom(stream, start), index);
    return true;
}
