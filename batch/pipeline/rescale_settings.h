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
    Resampling resampling;
    PadBackground background;  // the border of padded copies
    long dpi = 0;  // the copies' resolution in dots per inch; 0: the source's
    bool progressive = false;  // JPEG copies in progressive scans rather than one
    // Every copy's pixels are converted to sRGB and described by nothing
    // else (see copy_colours.h).
    bool toSrgb = false;
    // The chroma of JPEG copies, and of AVIF and HEIC ones of 8 bits;
    // nothing: chosen for each (see ChromaForCopy).
    std::optional<Chroma> chroma;
};

// Whether a copy at its source's own size and in its own format is best
// the source's very bytes: nothing is asked that changes them (private
// details left out, a resolution, progressive scans, colours converted, a
// chroma; and, but when only shrinking, where the source's own quality has
// always stood, a quality or a size limit).
inline bool KeepsSourceBytes(const RescaleSettings& settings)
{
    return !settings.stripPrivate && settings.dpi == 0 && !settings.progressive &&
           !settings.toSrgb && !settings.chroma &&
           (settings.size.onlyShrink || (settings.quality == 0 && settings.maxBytes == 0));
}
