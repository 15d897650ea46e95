#pragma once

#include <cstddef>

#include "batch/base/byte_view.h"
#include "batch/headers/image_header.h"

// The header readers of single formats behind ReadImageHeader. Each adds the
// images its format's decoder would make of the bytes (and any flaw it would
// trip over) to `header`.

// The size in a PNG's IHDR chunk, the PNG starting at `at`.
ClaimedSize PngSize(ByteView& view, size_t at);
// The size in a device-independent bitmap's header (of a BMP file, or of an
// icon's image, whose height counts its mask too), the header starting at `at`.
ClaimedSize DibSize(ByteView& view, size_t at, bool inIcon);

void ReadGifHeader(ByteView& view, ImageHeader& header);
void ReadTiffHeader(ByteView& view, ImageHeader& header);
// The toolkit's check for an icon (or cursor) file starting at `at`.
bool LooksLikeIcon(ByteView& view, size_t at);

void ReadPnmHeader(const Bytes& file, ImageHeader& header);
void ReadXpmHeader(const Bytes& file, ImageHeader& header);
// An icon (or cursor) file starting at `at`: the size of each of its images.
void ReadIconHeader(ByteView& view, size_t at, ImageHeader& header);
void ReadAniHeader(ByteView& view, ImageHeader& header);

// The newer formats, whose libraries decode whatever size a file claims.
void ReadWebpHeader(ByteView& view, ImageHeader& header);
// AVIF and HEIF: the largest image item's size ('ispe' property).
void ReadIsoImageHeader(ByteView& view, ImageHeader& header);
void ReadJxlHeader(ByteView& view, ImageHeader& header);
// Camera RAW: the size of the picture LibRaw makes of it, turned upright
// (LibRaw reads every maker's headers; nothing is unpacked).
void ReadRawHeader(const Bytes& file, ImageHeader& header);
