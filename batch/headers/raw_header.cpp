/*
 * Lists the one picture size the raw decoder reports, or nothing when it gives none.
 */
#include "batch/formats/raw/raw_decoder.h"
#include "batch/headers/format_header_readers.h"

void ReadRawHeader(const Bytes& file, ImageHeader& header)
{
    if (const std::optional<PixelSize> size = ReadRawPictureSize(file.data(), file.size()))
        header.images.push_back({size->width, size->height});
}
