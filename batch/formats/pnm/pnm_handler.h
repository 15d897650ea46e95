#pragma once

#include <wx/imagpnm.h>

// Reads every PNM file: bitmaps (P1, P4) as well as grey and colour maps,
// with any largest sample value from 1 to 65535, each sample scaled to 8
// bits. The toolkit's own reader knows no bitmaps and takes 16-bit samples
// for 8-bit ones, making a wrong picture of them. The image's bits-per-sample
// option (wxIMAGE_OPTION_BITSPERSAMPLE) tells how deep the file's samples
// were. Files are written as the toolkit writes them.
class PnmHandler : public wxPNMHandler {
public:
    bool LoadFile(wxImage* image, wxInputStream& stream, bool verbose = true,
                  int index = -1) override;

protected:
    bool DoCanRead(wxInputStream& stream) override;
};
