#pragma once

#include <wx/image.h>

#include "batch/base/bytes.h"
#include "batch/base/deep_image.h"
#include "batch/base/pixel_size.h"
#include "batch/formats/deep_read.h"

// Camera RAW files through LibRaw (see raw_decoder.h), read only: made a
// picture as DecodeRaw makes it, at 8 bits. Loaded with
// wxIMAGE_OPTION_MAX_WIDTH and _HEIGHT smaller than its own size, it is
// decoded at half its size (each 2 x 2 block of the sensor one pixel);
// wxIMAGE_OPTION_ORIGINAL_WIDTH and _HEIGHT then give its own. Keeps no
// state: threads may share it.
class RawHandler : public wxImageHandler {
public:
    RawHandler();

    bool LoadFile(wxImage* image, wxInputStream& stream, bool verbose = true,
                  int index = -1) override;

protected:
    bool DoCanRead(wxInputStream& stream) override;
};

// The picture at 16 bits per sample (see DeepImage), at full size, or at
// half size when `reduced` is given and smaller; Failed, logging why, when
// it cannot be made.
DeepRead ReadDeepRaw(const Bytes& file, PixelSize reduced, DeepImage& image);
