#pragma once

#include <wx/gdicmn.h>

// Bitmap types of the formats the toolkit has no handler for, numbered after
// its own last one (and below wxBITMAP_TYPE_ANY).
constexpr wxBitmapType kBitmapTypeWebp = static_cast<wxBitmapType>(wxBITMAP_TYPE_MAX + 1);
constexpr wxBitmapType kBitmapTypeAvif = static_cast<wxBitmapType>(wxBITMAP_TYPE_MAX + 2);
constexpr wxBitmapType kBitmapTypeHeif = static_cast<wxBitmapType>(wxBITMAP_TYPE_MAX + 3);
constexpr wxBitmapType kBitmapTypeJxl = static_cast<wxBitmapType>(wxBITMAP_TYPE_MAX + 4);

// True for the four above, whose handlers load and save EXIF, XMP and the
// colour profile as image options (see image_options.h).
inline bool CarriesMetadataAsOptions(wxBitmapType type)
{
    return type == kBitmapTypeWebp || type == kBitmapTypeAvif || type == kBitmapTypeHeif ||
           type == kBitmapTypeJxl;
}

// True for the formats whose container says how the picture is turned, and
// whose handlers turn it upright while loading: the EXIF orientation such a
// file may carry too is not applied again.
inline bool OrientedByContainer(wxBitmapType type)
{
    return type == kBitmapTypeAvif || type == kBitmapTypeHeif || type == kBitmapTypeJxl;
}
