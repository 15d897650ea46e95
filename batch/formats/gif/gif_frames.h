#pragma once

#include <vector>

#include <wx/image.h>

#include "batch/base/bytes.h"

// One frame of an animation as it is shown: the whole canvas, with alpha.
struct AnimationFrame {
    wxImage image;
    long delayMs = 0;
};

// Decodes every frame of a GIF and composes each onto the full canvas the way
// a viewer shows it (a frame may cover only part of the canvas and leave the
// rest as the earlier frames drew it, or clear it). Each frame is decoded
// once, with its delay. Returns false, logging the toolkit's GIF handler's
// own error, when the bytes are not a GIF the toolkit can decode.
bool ComposeGifFrames(const Bytes& file, std::vector<AnimationFrame>& frames);
