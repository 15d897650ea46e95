#pragma once

#include <functional>
#include <vector>

#include <wx/image.h>
#include <wx/string.h>

#include "batch/base/bytes.h"

// Encodes a picture at a quality from 1 to 100; false when it cannot.
using QualityEncoder = std::function<bool(int quality, Bytes& encoded)>;

// What the search for a file within a size found.
struct SizeLimitedFile {
    Bytes bytes;       // the file at `quality`
    int quality = 0;
    int encodes = 0;   // how many encodes the search took
    bool fits = false; // false: even quality 1 is larger, and `bytes` is that smallest file
};

// The highest quality up to `topQuality` whose file is at most `maxBytes`
// long, or the next lower one: the search stops once it knows a quality that
// fits and that the one two steps up does not. It starts at `topQuality`
// and predicts each next quality from the sizes seen so far (file sizes grow
// about exponentially with the quality), so that a typical photo needs at
// most four encodes. Returns false when an encode fails.
bool EncodeWithinSize(long long maxBytes, int topQuality, const QualityEncoder& encode,
                      SizeLimitedFile& result);

// Encodes `images` as `type` through `encode` (which encodes them with their
// metadata as they stand) into `encoded`, so that the file is at most
// `maxBytes` long: for a type with a quality scale, at the highest quality up
// to `topQuality` that fits (a copy to be stored without loss stays so if it
// fits), set on the first image; if not even the lowest fits, the smallest
// file is kept and a warning says so. A type without a quality scale is
// encoded once, with a warning when it is larger. `quality` is the one
// chosen, or 0 when the copy was written as it would have been without the
// limit. Returns false when an encode fails.
bool EncodeWithinLimit(std::vector<wxImage>& images, wxBitmapType type, int topQuality,
                       long long maxBytes, const std::function<bool(Bytes&)>& encode,
                       Bytes& encoded, int& quality, std::vector<wxString>& warnings);
