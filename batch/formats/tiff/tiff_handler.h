#pragma once

#include <wx/imagtiff.h>

// The toolkit's TIFF handler, but for CMYK pages with a CMYK profile of
// their own, whose colours it would take by a plain formula: those are
// converted through their profile into sRGB (see tiff_cmyk.h), as CMYK
// JPEGs are. Saving is the toolkit's.
class TiffHandler : public wxTIFFHandler {
public:
    bool LoadFile(wxImage* image, wxInputStream& stream, bool verbose = true,
                  int index = -1) override;
};
