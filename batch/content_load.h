#pragma once

#include <wx/image.h>

#include "batch/bytes.h"

// Loads the first image of a file in the format its content shows, asking the
// registered handlers in turn as wxBITMAP_TYPE_ANY does. The toolkit's own
// loop crashes when a handler that recognised the file but failed to read it
// has emptied the image and the next handler is tried on it, so each one is
// tried here as a load of its own type. Options already set on `image` (such
// as a JPEG decode size) are seen by the first handler tried.
bool LoadByContent(const Bytes& file, wxImage& image);
