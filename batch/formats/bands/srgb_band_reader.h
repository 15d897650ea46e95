#pragma once

#include <memory>

#include "batch/base/bytes.h"
#include "batch/formats/bands/band_reader.h"

// `reader`, its rows converted from the RGB profile `from` into sRGB as they
// are read (see RgbRowsToSrgb), in the thread that reads them; as it is
// where `from` is no RGB profile.
std::unique_ptr<BandReader> ConvertedToSrgb(std::unique_ptr<BandReader> reader, const Bytes& from);
