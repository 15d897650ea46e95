#pragma once

#include <wx/imagpng.h>

// The toolkit's PNG handler, writing the very same files several times
// faster where a copy is 8-bit RGB or RGBA without a palette or a mask (the
// copies this program makes): each row's filter is chosen as libpng's
// heuristic would, but without trying all five filters in turn. Every other
// image, and all reading, is the toolkit's.
class PngHandler : public wxPNGHandler {
public:
    bool SaveFile(wxImage* image, wxOutputStream& stream, bool verbose = true) override;
};
