#pragma once

#include <optional>
#include <vector>

#include "batch/base/bytes.h"

// How an animated GIF plays: how long each frame shows and how often the
// whole animation repeats. The toolkit reads the frame delays but not the
// repeat count, and writes one delay for all frames and "repeat forever";
// giflib reads and rewrites both as they were.
struct GifTiming {
    std::vector<long> delaysMs;    // one per frame
    std::optional<int> loopCount;  // 0: forever; none: play once
};

// The repeat count a GIF file declares (its NETSCAPE2.0 block), or none.
std::optional<int> ReadGifLoopCount(const Bytes& gif);

// Rewrites an encoded GIF so that its frames show for the given times and it
// repeats as given. Frames with a transparent colour are set to clear the
// canvas after they are shown, since each one holds the whole picture.
// Returns false when the GIF cannot be rewritten; `gif` is then unchanged.
bool ApplyGifTiming(Bytes& gif, const GifTiming& timing);
