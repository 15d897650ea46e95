#pragma once

#include <wx/image.h>

#include "batch/base/bytes.h"
#include "batch/base/deep_image.h"
#include "batch/formats/deep_read.h"

// JPEG XL through libjxl: the first frame, with alpha, EXIF, XMP and the ICC
// profile of a file stored without loss (as the options of
// image_options.h), turned as the file says. Loading sets
// kImageOptionLossless when the file keeps its original colours (as files
// stored without loss do). Saving writes without loss when
// kImageOptionLossless is 1, else at wxIMAGE_OPTION_QUALITY
// (kDefaultJxlQuality when not set). Keeps no state: threads may share it.
class JxlHandler : public wxImageHandler {
public:
    JxlHandler();

    bool LoadFile(wxImage* image, wxInputStream& stream, bool verbose = true,
                  int index = -1) override;
    bool SaveFile(wxImage* image, wxOutputStream& stream, bool verbose = true) override;

protected:
    bool DoCanRead(wxInputStream& stream) override;
};

constexpr int kDefaultJxlQuality = 90;
// The encoder's effort (1 fastest, 9 slowest), chosen for about 0.1 s of
// one core per megapixel of a photo (libjxl's default of 7 takes ten times
// as long for files a few per cent smaller).
constexpr int kJxlLossyEffort = 3;
constexpr int kJxlLosslessEffort = 2;

// A JPEG XL of more than 8 bits per sample (whole numbers), its first frame
// turned as the file says, with its metadata and whether it was stored
// without loss; any other JPEG XL is NotDeep. libjxl gives the samples on
// the whole 16-bit range whatever the file's own bits.
DeepRead ReadDeepJxl(const Bytes& file, DeepImage& image);

// Writes the picture at its own bits per sample, grey or colour as it is,
// without loss when it was stored so, else at `quality` (0:
// kDefaultJxlQuality).
bool WriteDeepJxl(const DeepImage& image, int quality, Bytes& encoded);
