#pragma once

#include <wx/image.h>

// AVIF through libavif (dav1d decodes, libaom encodes): the first image of
// the file, with alpha, EXIF, XMP and the ICC profile (as the options of
// image_options.h), turned and mirrored as the file says. Loading sets
// kImageOptionLossless for a picture stored the only way AVIF stores one
// without loss (full-resolution colour in RGB, not YUV). Saving writes
// without loss when kImageOptionLossless is 1, else at wxIMAGE_OPTION_QUALITY
// (kDefaultAvifQuality when not set). Keeps no state: threads may share it.
class AvifHandler : public wxImageHandler {
public:
    AvifHandler();

    bool LoadFile(wxImage* image, wxInputStream& stream, bool verbose = true,
                  int index = -1) override;
    bool SaveFile(wxImage* image, wxOutputStream& stream, bool verbose = true) override;

protected:
    bool DoCanRead(wxInputStream& stream) override;
};

constexpr int kDefaultAvifQuality = 90;
// The encoder's speed (0 slowest, 10 fastest): at 9 libaom takes about
// 0.06 s of one core per megapixel of a photo (at 8, twice that; 10 is the
// same as 9 in libaom).
constexpr int kAvifEncoderSpeed = 9;
