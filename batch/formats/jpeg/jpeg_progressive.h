#pragma once

#include <wx/string.h>

#include "batch/base/bytes.h"

// The same JPEG stored in progressive scans, from its very coefficients (so
// with the same pixels, its JFIF header kept). False, with libjpeg's words
// in `reason`, when it cannot be read.
bool MakeProgressive(const Bytes& baseline, Bytes& progressive, wxString& reason);
