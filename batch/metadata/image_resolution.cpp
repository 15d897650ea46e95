/*
 * Carries a resolution from one image's options to another's, or sets a new one in options or
 * EXIF. Copying leaves an output option alone where the source lacks it; setting writes unit and
 * values together.
 */
#include "batch/metadata/image_resolution.h"

namespace {

void CopyOption(const wxImage& from, const wxString& fromName, wxImage& to, const wxString& toName)
{
    // Copied unchecked, a missing option would become an empty one that counts as present.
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
    // A source of 300 across and 150 down, turned sideways, gives 150 across and 300 down.
    CopyOption(source, x, output, turnedSideways ? y : x);
    CopyOption(source, y, output, turnedSideways ? x : y);
}

void SetDotsPerInch(wxImage& output, long dpi)
{
    output.SetOption(wxIMAGE_OPTION_RESOLUTIONUNIT, wxIMAGE_RESOLUTION_INCHES);
    output.SetOption(wxIMAGE_OPTION_RESOLUTIONX, static_cast<int>(dpi));
    output.SetOption(wxIMAGE_OPTION_RESOLUTIONY, static_cast<int>(dpi));
    output.SetOption(wxIMAGE_OPTION_RESOLUTION, static_cast<int>(dpi));
}

void SetExifDotsPerInch(Exiv2::ExifData& exif, long dpi)
{
    const Exiv2::URational perInch(static_cast<uint32_t>(dpi), 1);
    exif["Exif.Image.XResolution"] = perInch;
    exif["Exif.Image.YResolution"] = perInch;
    exif["Exif.Image.ResolutionUnit"] = static_cast<uint16_t>(2);  // inches
}
