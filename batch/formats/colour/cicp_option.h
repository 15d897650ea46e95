#pragma once

#include <optional>

#include <wx/image.h>

#include "batch/base/deep_image.h"

// A picture's colour description as CICP numbers, carried as an image
// option ("primaries transfer matrix full-range") from the handlers of the
// formats that state it (AVIF, HEIC) to those that write it (AVIF, HEIC,
// JPEG XL); absent where the file states none.
const wxString kImageOptionCicp = "Cicp";

void SetCicpOption(wxImage& image, const ColourDescription& colour);
std::optional<ColourDescription> GetCicpOption(const wxImage& image);
