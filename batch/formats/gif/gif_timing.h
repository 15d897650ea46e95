#pragma once

#include <optional>
#include <vector>

#include "batch/base/bytes.h"

// How an animated GIF plays: how long each frame shows and how often the
// whole animation repeats. The toolkit's decoder reads the frame delays and
// the GIF header reader the repeat count (see headers/); the toolkit writes
// one delay for all frames and "repeat forever", so giflib rewrites both as
// they were.
struct GifTiming {
    std::vector<long> delaysMs;    // one per frame
    std::optional<int> loopCount;  // 0: forever; none: play once
};

// Rewrites an encoded GIF so that its frames show for the given times and it
// repeats as given. Frames with a transparent colour are set to clear the
// canvas after they are shown, since each one holds the whole picture.
// Returns false when the GIF cannot be rewritten; `gif` is then unchanged.
bool ApplyGifTiming(Bytes& gif, const GifTiming& timing);
