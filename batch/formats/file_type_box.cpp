/*
 * Tells AVIF from other HEIF files by comparing four-byte brands in the first 256 bytes of a
 * stream, which is left advanced past them.
 */
#include "batch/formats/file_type_box.h"

#include <cstring>

namespace {

bool Is(const unsigned char* brand, const char* name)
{
    return std::memcmp(brand, name, 4) == 0;
}

}  // namespace

IsoImageFormat ReadIsoImageFormat(wxInputStream& stream)
{
    // Size, 'ftyp', the major brand, its version and up to 60 compatible brands.
    unsigned char box[256];
    const size_t got = stream.Read(box, sizeof box).LastRead();
    if (got < 16 || !Is(box + 4, "ftyp"))
        return IsoImageFormat::None;
    size_t size = (size_t{box[0]} << 24) | (size_t{box[1]} << 16) | (size_t{box[2]} << 8) | box[3];
    if (size < 16)
        return IsoImageFormat::None;
    // A box claiming 4096 bytes is searched only as far as was read.
    size = std::min(size, got);
    bool heif = false;
    // Goes from the major brand at 8 to 16, skipping the version at 12, then by 4.
    for (size_t at = 8; at + 4 <= size; at += at == 8 ? 8 : 4) {
        const unsigned char* brand = box + at;
        if (Is(brand, "avif") || Is(brand, "avis"))
            return IsoImageFormat::Avif;
        // No early return, since a later brand may still be AVIF's.
        for (const char* name : {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1"})
            heif = heif || Is(brand, name);
    }
    return heif ? IsoImageFormat::Heif : IsoImageFormat::None;
}
