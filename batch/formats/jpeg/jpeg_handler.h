#pragma once

#include <wx/imagjpeg.h>

// A progressive JPEG of more scans than this is refused as it is decoded.
constexpr int kMostJpegScans = 100;

// The toolkit's JPEG handler, loading the same pixels and options, but
// keeping libjpeg's own messages from standard error: a fatal one becomes the
// logged reason the load failed, and the warnings about damaged data it could
// read past are left on the image (kImageOptionDecodeWarnings), so that they
// reach the user once, as part of what is said about the file. A JPEG of
// more than kMostJpegScans scans is refused, with a reason that says so.
//
// Saving is the toolkit's too, in progressive scans when
// kImageOptionProgressive says so, and for a chroma other than its 4:2:0
// (see kImageOptionChroma), written with the same settings otherwise; a grey
// one writes one channel, the first.
class JpegHandler : public wxJPEGHandler {
public:
    bool LoadFile(wxImage* image, wxInputStream& stream, bool verbose = true,
                  int index = -1) override;
    bool SaveFile(wxImage* image, wxOutputStream& stream, bool verbose = true) override;

private:
    // One scan at the chroma the image's options ask for.
    bool SaveInOneScan(wxImage* image, wxOutputStream& stream, bool verbose);
};
