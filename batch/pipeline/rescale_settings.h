#pragma once

#include <optional>

#include "batch/formats/chroma.h"
#include "batch/resample/centre_pad.h"
#include "batch/resample/resampling_kernel.h"
#include "batch/resample/target_size.h"

// What is done to every image of a run, whichever file it comes from.
struct RescaleSettings {
    SizeRequest size;
    // Off only to measure what the fast paths gain: shrink-on-load, the
    // quicker PNG decoder, the band-by-band path and quicker PNG
    // compression.
    bool speedups = true;
    // Location, serial numbers, the owner's name, maker notes and the EXIF
    // thumbnail are left out of the output's metadata.
    bool stripPrivate = false;
    long quality = 0;  // for lossy outputs, 1 to 100; 0: the source's own estimate
    // Copies in a format with a quality scale are written at the highest
    // quality (up to the one above) whose file is at most this long; 0: no limit.
    long long maxBytes = 0;
    ResamplingKernel kernel = kDefaultKernel;
    PadBackground background;  // the border of padded copies
    // Every copy's pixels are converted to sRGB and described by nothing
    // else (see copy_colours.h).
    bool toSrgb = false;
    // The chroma of JPEG copies; nothing: chosen for each (see ChromaForCopy).
    std::optional<Chroma> chroma;
};
