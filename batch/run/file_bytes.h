#pragma once

#include <wx/string.h>

#include "batch/base/bytes.h"

// Reads a whole file into memory, so that the pixels, the metadata and the
// JPEG tables all come from one read of it. On failure returns false and sets
// `reason`.
bool ReadFileBytes(const wxString& path, Bytes& bytes, wxString& reason);
