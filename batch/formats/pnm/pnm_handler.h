#pragma once

#include <wx/imagpnm.h>

// Reads every PNM file: bitmaps (P1, P4) as well as grey and colour maps,
// with any largest sample value from 1 to 65535, each sample scaled to 8
// bits. The toolkit's own reader knows no bitmaps and takes 16-bit samples
// for 8-bit ones, making a wrong picture of them. The image's bits-per-sample
// option (wxIMAGE_OPTION_BITSPERSAMPLE) tells how deep the file's samples
// were. Files are written as raw 8-bit colour (P6), as the toolkit writes
// them, but with plain line feeds in the header on every platform: the
// toolkit's own writer ends its lines the system's way, and on Windows the
// carriage return before the pixels shifts them by one byte for any reader.
class PnmHandler : public wxPNMHandler {
public:
    bool LoadFile(wxImage* image, wxInputStream& stream, bool verbose = true,
                  int index = -1) override;
    bool SaveFile(wxImage* image, wxOutputStream& stream, bool verbose = true) override;

protected:
    bool DoCanRead(wxInputStream& stream) override;
};
