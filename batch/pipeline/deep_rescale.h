#pragma once

#include <optional>

#include <wx/image.h>

#include "batch/base/bytes.h"
#include "batch/base/stop_signal.h"
#include "batch/pipeline/rescale_bytes.h"

// RescaleBytes for a picture of more than 8 bits per sample going to a
// format that keeps them (see WritesDeep): decoded, turned, rescaled and
// encoded on its 16-bit samples, never through 8 bits, its depth, grey and
// alpha kept. Gives nothing, for every other file (not deep, several
// images, damaged, a format without a deep reader or writer, an encoder
// that fails on it): RescaleBytes' 8-bit path takes those.
std::optional<FileOutcome> RescaleDeep(const Bytes& file, wxBitmapType outputType,
                                       const RescaleSettings& settings, RescaledBytes& result,
                                       const StopSignal* stop);
