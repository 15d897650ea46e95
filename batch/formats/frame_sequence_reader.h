#pragma once

#include <cstdint>
#include <vector>

#include <wx/image.h>

#include "batch/base/bytes.h"

// The most frames a sequence may have: a file claiming more is refused
// before any is decoded, as it would be for the memory they would take.
constexpr std::uint32_t kMostSequenceFrames = 1u << 16;

// A handler that decodes every frame of an image sequence in one pass
// (frames coded from one another would each be decoded from the first
// again if loaded one index at a time).
class FrameSequenceReader {
public:
    virtual ~FrameSequenceReader() = default;
    // Every frame, as it is shown, each with kImageOptionFrameDelayMs.
    // False for a file that is no sequence of several frames this reader
    // takes, which is then loaded as the handler's still picture.
    virtual bool ReadFrames(const Bytes& file, std::vector<wxImage>& frames) const = 0;
};
