/*
 * Copies the resolution options from one image to another by name, crossing the horizontal and
 * vertical names for a picture turned a quarter.
 */
#include "batch/metadata/image_resolution.h"

namespace {

void CopyOption(const wxImage& from, const wxString& fromName, wxImage& to, const wxString& toName)
{
    // An option the source lacks is skipped, so the output never gains an empty one.
    if (from.HasOption(fromName))
        to.SetOption(toName, from.GetOption(fromName));
}

}  // namespace

void KeepResolution(const wxImage& source, wxImage& output, bool turnedSideways)
{
    const wxString x = wxIMAGE_OPTION_RESOLUTIONX;
    const wxString y = wxIMAGE_OPTION_RESOLUTIONY;
    CopyOption(source, wxIMAGE_OPTION_RESOLUTIONUNIT, output, wxIMAGE_OPTION_RESOLUTIONUNIT);
    CopyOption(source, wxIMAGE_OPTION_RESOLUTION, output, wxIMAGE_OPTION_RESOLUTION);
    CopyOption(source, x, output, turnedSideways ? y : x);
    CopyOption(source, y, output, turnedSideways ? x : y);
}
