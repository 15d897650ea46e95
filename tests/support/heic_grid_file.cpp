/*
 * Builds a HEIC file whose picture is a grid, out of the coded data of single-picture files.
 * PictureOfHeic cuts the hvcC box and the data out of such a file, and HeicGridFile joins several
 * of them behind one meta box that MetaBox composes. The small helpers return strings of
 * big-endian bytes, so nested boxes are made by plain concatenation from the inside out.
 */
#include "tests/support/heic_grid_file.h"

#include <cstdint>

namespace {

// Puts the highest byte first and drops what does not fit: 300 in 2 bytes gives 1, 44.
std::string BigEndian(uint64_t value, int bytes)
{
    std::string out;
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xFF);
    return out;
}

std::string U8(uint64_t value) { return BigEndian(value, 1); }
std::string U16(uint64_t value) { return BigEndian(value, 2); }
std::string U32(uint64_t value) { return BigEndian(value, 4); }

uint64_t ReadBigEndian(const std::string& bytes, size_t at, int count)
{
    uint64_t value = 0;
    // Each byte goes through uint8_t, as a plain char may be signed and 0x80 or more would then
    // set all the upper bits.
    for (int i = 0; i < count; ++i)
        value = (value << 8) | static_cast<uint8_t>(bytes[at + size_t(i)]);
    return value;
}

// The size counts its own 4 bytes and the type's 4, so an empty body gives 8; the type must be
// four characters long.
std::string Box(const char* type, const std::string& body)
{
    return U32(8 + body.size()) + type + body;
}

std::string FullBox(const char* type, int version, const std::string& body, int flags = 0)
{
    return Box(type, U8(version) + BigEndian(flags, 3) + body);
}

// Everything but the mdat, its tiles' data taken to start at `dataStart`.
std::string MetaBox(const std::vector<HeicPicture>& tiles, int columns, int tileWidth,
                    int tileHeight, int width, int height, uint64_t dataStart)
{
    const size_t count = tiles.size();
    const int rows = static_cast<int>(count) / columns;
    // Item 1 is the grid; the tiles, items 2 on, are hidden (flag 1): they
    // are not pictures of their own.
    std::string infos = FullBox("infe", 2, U16(1) + U16(0) + "grid" + '\0');
    std::string tileIds;
    for (size_t i = 0; i < count; ++i) {
        infos += FullBox("infe", 2, U16(i + 2) + U16(0) + "hvc1" + '\0', 1);
        tileIds += U16(i + 2);
    }
    // Rows and columns are stored less one in a byte each, and the second 0 selects 16-bit sides,
    // so neither side may pass 65535.
    const std::string gridLayout = U8(0) + U8(0) + U8(rows - 1) + U8(columns - 1) + U16(width) +
                                   U16(height);
    // Offsets and lengths of 4 bytes; the grid's layout is in the idat.
    std::string locations = U8(0x44) + U8(0) + U16(count + 1) + U16(1) + U16(1) + U16(0) + U16(1) +
                            U32(0) + U32(gridLayout.size());
    uint64_t offset = dataStart;
    for (size_t i = 0; i < count; ++i) {
        locations += U16(i + 2) + U16(0) + U16(0) + U16(1) + U32(offset) + U32(tiles[i].data.size());
        offset += tiles[i].data.size();
    }
    // Properties: each tile's hvcC (1 to count), the tiles' size, the grid's.
    std::string properties;
    for (const HeicPicture& tile : tiles)
        properties += tile.hvcC;
    properties += FullBox("ispe", 0, U32(tileWidth) + U32(tileHeight));
    properties += FullBox("ispe", 0, U32(width) + U32(height));
    // Links items to properties by number: with 4 tiles the grid takes 6, and the second tile
    // takes 2 and 5. The top bit marks the hvcC as essential, which leaves 7 bits for the number,
    // so at most 125 tiles fit.
    std::string associations = U32(count + 1) + U16(1) + U8(1) + U8(count + 2);
    for (size_t i = 0; i < count; ++i)
        associations += U16(i + 2) + U8(2) + U8(0x80 | (i + 1)) + U8(count + 1);
    return FullBox("meta", 0,
                   FullBox("hdlr", 0, U32(0) + "pict" + U32(0) + U32(0) + U32(0) + '\0') +
                       FullBox("pitm", 0, U16(1)) + FullBox("iloc", 1, locations) +
                       FullBox("iinf", 0, U16(count + 1) + infos) +
                       FullBox("iref", 0, Box("dimg", U16(1) + U16(count) + tileIds)) +
                       Box("idat", gridLayout) +
                       Box("iprp", Box("ipco", properties) + FullBox("ipma", 0, associations)));
}

}  // namespace

HeicPicture PictureOfHeic(const std::string& file)
{
    HeicPicture picture;
    const size_t hvcC = file.find("hvcC");
    if (hvcC != std::string::npos && hvcC >= 4)
        picture.hvcC = file.substr(hvcC - 4, ReadBigEndian(file, hvcC - 4, 4));
    for (size_t at = 0; at + 8 <= file.size();) {
        const uint64_t size = ReadBigEndian(file, at, 4);
        // A size of 0 would keep the walk on the same box for ever.
        if (size < 8)
            break;
        if (file.compare(at + 4, 4, "mdat") == 0) {
            picture.data = file.substr(at + 8, size - 8);
            break;
        }
        at += size;
    }
    return picture;
}

std::string HeicGridFile(const std::vector<HeicPicture>& tiles, int columns, int tileWidth,
                         int tileHeight, int width, int height)
{
    const std::string type = Box("ftyp", std::string("heic") + U32(0) + "mif1" + "heic");
    // The offsets are of a fixed size: a first layout gives the meta's.
    const size_t metaSize = MetaBox(tiles, columns, tileWidth, tileHeight, width, height, 0).size();
    std::string data;
    for (const HeicPicture& tile : tiles)
        data += tile.data;
    // The tiles' data begins after ftyp, meta and the 8-byte header of mdat: with 24 bytes of ftyp
    // and a meta of 500, at 532.
    return type +
           MetaBox(tiles, columns, tileWidth, tileHeight, width, height,
                   type.size() + metaSize + 8) +
           Box("mdat", data);
}
