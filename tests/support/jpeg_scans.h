#pragma once

#include <wx/string.h>

// Whether the JPEG file is stored in several scans (progressive), as
// libjpeg's jpeg_has_multiple_scans tells; false for one that cannot be read.
bool JpegHasMultipleScans(const wxString& path);
