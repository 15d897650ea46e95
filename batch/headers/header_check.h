#pragma once

#include <wx/image.h>
#include <wx/string.h>

#include "batch/base/bytes.h"

#include "batch/headers/image_header.h"

// Why the decoder this header was read for must not be given the file, or
// an empty string. The header is read first, so that a file claiming more
// pixels than any image may have (kMaxArea, for one image and for all the
// images of a file together), or none, never makes the program ask for that
// memory, and one with a value that the decoder mishandles never reaches it.
// A file of more images than kMostImagesInAFile (the frames of an animation, the
// pages of a TIFF) is refused too: each is decoded and held whole, and ten
// thousand frames of a GIF took 1.44 GB.
wxString FindHeaderProblem(const ImageHeader& header);

constexpr size_t kMostImagesInAFile = 1000;

// The same for the header that the toolkit's decoder for `type` would see.
wxString FindHeaderProblem(const Bytes& file, wxBitmapType type);
