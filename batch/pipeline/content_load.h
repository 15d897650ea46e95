#pragma once

#include <wx/image.h>

#include "batch/base/bytes.h"

// Loads the first image of a file in the format its content shows, asking the
// registered handlers in turn as wxBITMAP_TYPE_ANY does, but more safely:
// - the header is checked (see FindHeaderProblem) for each handler before it
//   is tried, and a handler the file is not safe for is passed over, its
//   reason logged as an error if no other handler reads the file;
// - each handler is tried as a load of its own type: the toolkit's own loop
//   crashes when a handler that recognised the file but failed to read it
//   has emptied the image and the next one is tried on it.
// Options already set on `image` (such as a JPEG decode size) are seen by the
// first handler tried.
bool LoadByContent(const Bytes& file, wxImage& image);
