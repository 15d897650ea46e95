/*
 * Shrinks a picture to fit a 160 x 120 box, or 120 x 160 when it is higher than wide, and encodes
 * it in memory.
 */
#include "batch/metadata/exif_thumbnail.h"

#include <algorithm>

#include <wx/mstream.h>

Bytes MakeExifThumbnail(const wxImage& picture)
{
    const bool wide = picture.GetWidth() >= picture.GetHeight();
    // The 1.0 keeps small pictures from being enlarged; 4000 x 3000 gives 0.04, so 160 x 120.
    const double fit = std::min(1.0, std::min((wide ? 160.0 : 120.0) / picture.GetWidth(),
                                              (wide ? 120.0 : 160.0) / picture.GetHeight()));
    const int width = std::max(1, static_cast<int>(picture.GetWidth() * fit + 0.5));
    const int height = std::max(1, static_cast<int>(picture.GetHeight() * fit + 0.5));
    wxImage thumbnail = picture.Scale(width, height, wxIMAGE_QUALITY_HIGH);
    thumbnail.SetOption(wxIMAGE_OPTION_QUALITY, 80);

    wxMemoryOutputStream stream;
    if (!thumbnail.SaveFile(stream, wxBITMAP_TYPE_JPEG))
        return Bytes();
    Bytes bytes(stream.GetLength());
    stream.CopyTo(bytes.data(), bytes.size());
    return bytes;
}
