#include "batch/formats/tiff/tiff_handler.h"

#include <algorithm>

#include <wx/stream.h>

#include "batch/base/owned.h"
#include "batch/formats/tiff/tiff_cmyk.h"
#include "batch/formats/tiff/tiff_memory.h"

namespace {

using TiffHandle = Owned<TIFF, TIFFClose>;

// The rest of the stream from `start`, where the file begins.
Bytes ReadFrom(wxInputStream& stream, wxFileOffset start)
{
    const wxFileOffset length = stream.GetLength();
    if (start == wxInvalidOffset || length == wxInvalidOffset || length <= start ||
        stream.SeekI(start) == wxInvalidOffset)
        return {};
    Bytes bytes(static_cast<size_t>(length - start));
    stream.Read(bytes.data(), bytes.size());
    if (stream.LastRead() != bytes.size())
        return {};
    return bytes;
}

// The page's colours read again through its CMYK profile, where it has one.
void ApplyCmykProfile(wxImage& image, const Bytes& file, int index)
{
    TiffMemoryFile memory;
    memory.reading = &file;
    const TiffHandle tiff(OpenTiffInMemory(memory, "rm"));
    Bytes profile;
    uint32_t width = 0, height = 0;
    if (!tiff || !TIFFSetDirectory(tiff.get(), static_cast<tdir_t>(index < 0 ? 0 : index)) ||
        !IsCmykWithProfile(tiff.get(), profile) ||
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

}  // namespace

bool TiffHandler::LoadFile(wxImage* image, wxInputStream& stream, bool verbose, int index)
{
    const wxFileOffset start = stream.TellI();
    if (!wxTIFFHandler::LoadFile(image, stream, verbose, index))
        return false;
    // Asked of the toolkit's options first, so that only CMYK pages are read twice.
    if (image->GetOptionInt(wxIMAGE_OPTION_TIFF_PHOTOMETRIC) == PHOTOMETRIC_SEPARATED &&
        image->GetOptionInt(wxIMAGE_OPTION_TIFF_BITSPERSAMPLE) == 8)
        ApplyCmykProfile(*image, ReadFrom(stream, start), index);
    return true;
}
