/*
 * Connects the PNM parser and raster decoder to wxWidgets' image loading and saving. Loading takes
 * the whole stream into memory, parses the header and decodes into the image; saving writes a P6
 * header followed by the image's RGB bytes.
 */
#include "batch/formats/pnm/pnm_handler.h"

#include <string>

#include <wx/imagtiff.h>
#include <wx/intl.h>
#include <wx/log.h>

#include "batch/formats/pnm/pnm_raster.h"
#include "batch/formats/stream_bytes.h"

namespace {

// Ends at the first read that yields nothing, be it the end or a stream error. A file cut short
// that way is left for the parser or decoder to report.
Bytes ReadWholeStream(wxInputStream& stream)
{
    Bytes bytes;
    unsigned char buffer[1 << 16];
    for (;;) {
        const size_t read = stream.Read(buffer, sizeof buffer).LastRead();
        if (read == 0)
            return bytes;
        bytes.insert(bytes.end(), buffer, buffer + read);
    }
}

}  // namespace

bool PnmHandler::DoCanRead(wxInputStream& stream)
{
    unsigned char start[2];
    return stream.Read(start, sizeof start).LastRead() == sizeof start &&
           StartsLikePnm(start, sizeof start);
}

bool PnmHandler::LoadFile(wxImage* image, wxInputStream& stream, bool verbose, int)
{
    image->Destroy();
    const Bytes file = ReadWholeStream(stream);
    PnmHeader header;
    wxString problem;
    if (!ParsePnmHeader(file, header))
        problem = _("PNM: the header is damaged or cut short.");
    else
        problem = DecodePnmRaster(file, header, *image);
    if (!problem.empty()) {
        // The decoder may already have created the image and filled part of it when the samples
        // ran out.
        image->Destroy();
        if (verbose)
            wxLogError("%s", problem);
        return false;
    }
    // Set only after decoding, because creating the image's pixels discards options set earlier.
    image->SetOption(wxIMAGE_OPTION_BITSPERSAMPLE, PnmSampleBits(header));
    return true;
}

bool PnmHandler::SaveFile(wxImage* image, wxOutputStream& stream, bool)
{
    const std::string header = "P6\n" + std::to_string(image->GetWidth()) + " " +
                               std::to_string(image->GetHeight()) + "\n255\n";
    return WriteAllBytes(stream, reinterpret_cast<const unsigned char*>(header.data()),
                         header.size()) &&
           WriteAllBytes(stream, image->GetData(),
                         size_t(image->GetWidth()) * size_t(image->GetHeight()) * 3);
}
