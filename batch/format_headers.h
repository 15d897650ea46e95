#pragma once

#include <cstddef>

#include "batch/byte_view.h"
#include "batch/image_header.h"

// The header readers of single formats behind ReadImageHeader. Each is given
// bytes that the toolkit's check for its format accepts, and adds the images
// its decoder would make (and any flaw it would trip over) to `header`.

// The size in a PNG's IHDR chunk, the PNG starting at `at`.
ClaimedSize PngSize(ByteView& view, size_t at);
// The size in a device-independent bitmap's header (of a BMP file, or of an
// icon's image, whose height counts its mask too), the header starting at `at`.
ClaimedSize DibSize(ByteView& view, size_t at, bool inIcon);

void ReadGifHeader(ByteView& view, ImageHeader& header);
void ReadTiffHeader(ByteView& view, ImageHeader& header);
// The toolkit's checks for PNM and for icons (or cursors) starting at `at`.
bool LooksLikePnm(const Bytes& file);
bool LooksLikeIcon(ByteView& view, size_t at);

void ReadPnmHeader(const Bytes& file, ImageHeader& header);
void ReadXpmHeader(const Bytes& file, ImageHeader& header);
// An icon (or cursor) file starting at `at`: the size of each of its images.
void ReadIconHeader(ByteView& view, size_t at, ImageHeader& header);
void ReadAniHeader(ByteView& view, ImageHeader& header);
