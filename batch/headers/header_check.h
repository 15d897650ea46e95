#pragma once

#include <wx/image.h>
#include <wx/string.h>

#include "batch/base/bytes.h"

// Why the toolkit's decoder for `type` must not be given this file, or an
// empty string. The header is read first, so that a file claiming more
// pixels than any image may have (kMaxArea, for one image and for all the
// images of a file together), or none, never makes the program ask for that
// memory, and one with a value that the decoder mishandles never reaches it.
wxString FindHeaderProblem(const Bytes& file, wxBitmapType type);
