#pragma once

#include <wx/string.h>

// Whether the JPEG file is stored in several scans (progressive), as
// libjpeg's jpeg_has_multiple_scans tells; false for one that cannot be read.
bool JpegHasMultipleScans(const wxString& path);

// Each component's sampling factors, as identify prints them ("2x2,1x1,1x1"
// for 4:2:0), from libjpeg's reading of the header; empty for a file that
// cannot be read.
wxString JpegSamplingFactors(const wxString& path);
