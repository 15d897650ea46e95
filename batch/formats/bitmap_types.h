#pragma once

#include <wx/gdicmn.h>

// Bitmap types of the formats the toolkit has no handler for, numbered after
// its own last one (and below wxBITMAP_TYPE_ANY).
constexpr wxBitmapType kBitmapTypeWebp = static_cast<wxBitmapType>(wxBITMAP_TYPE_MAX + 1);
constexpr wxBitmapType kBitmapTypeAvif = static_cast<wxBitmapType>(wxBITMAP_TYPE_MAX + 2);
constexpr wxBitmapType kBitmapTypeHeif = static_cast<wxBitmapType>(wxBITMAP_TYPE_MAX + 3);
constexpr wxBitmapType kBitmapTypeJxl = static_cast<wxBitmapType>(wxBITMAP_TYPE_MAX + 4);
constexpr wxBitmapType kBitmapTypeRaw = static_cast<wxBitmapType>(wxBITMAP_TYPE_MAX + 5);
