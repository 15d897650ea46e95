#pragma once

#include <string>
#include <vector>

#include "batch/base/bytes.h"

// One chunk of a PNG file: its four-letter type and its data.
struct PngChunk {
    std::string type;
    Bytes data;
};

// The chunks of a PNG from its header up to its first image data chunk, in
// their order; empty when the file is no PNG or breaks off before its data.
std::vector<PngChunk> PngChunksBeforeData(const Bytes& png);

// Puts `chunks` right after the header chunk, where the chunks that say how
// to read the colours belong (before any palette and the image data).
// Returns false, leaving `png` as it was, when it holds no header chunk.
bool InsertPngChunks(Bytes& png, const std::vector<PngChunk>& chunks);

// Names the colour profile chunk (iCCP) when it has an empty name, which
// libpng and browsers take for a damaged chunk and so drop the profile.
void NameIccProfileChunk(Bytes& png);

// The name a colour profile chunk is given.
constexpr const char* kIccChunkName = "ICC profile";
