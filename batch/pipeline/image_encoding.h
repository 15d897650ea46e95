#pragma once

#include <vector>

#include <wx/image.h>
#include <wx/string.h>

#include "batch/base/bytes.h"

// Encodes the images (already prepared for the format) into the bytes of a
// file of that format: all of them where the format keeps several (see
// FormatTraits::several), else the first. Returns false, with a reason, when the toolkit cannot write them.
bool EncodeImages(const std::vector<wxImage>& images, wxBitmapType type, Bytes& encoded,
                  wxString& reason);
