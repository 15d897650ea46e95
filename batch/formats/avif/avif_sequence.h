#pragma once

#include <vector>

#include <wx/image.h>

#include "batch/base/bytes.h"

// An AVIF image sequence (brand avis: a track of AV1 frames, as animated
// AVIF stickers and the AV1 conformance files have), which libheif 1.15
// does not read, through libavif: every frame of the file's track in one
// pass, converted to 8-bit RGB (with alpha where the file has it), each
// with kImageOptionFrameDelayMs. False, logging why, when the file has no
// such track of two frames or more, or one of its frames cannot be decoded.
bool ReadAvifSequence(const Bytes& file, std::vector<wxImage>& frames);

// Whether the file holds such a sequence (of two frames or more), read
// from its boxes without decoding a frame.
bool IsAvifSequence(const Bytes& file);
