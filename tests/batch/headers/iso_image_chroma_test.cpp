// The chroma of an AVIF's or HEIC's picture, as its header states it, for
// files put together box by box: the primary item's own decoder
// configuration, a grid's first tile's, and no guess where the boxes do not
// say.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "batch/formats/bitmap_types.h"
#include "batch/headers/image_header.h"

namespace {

std::string Be16(unsigned v)
{
    return {static_cast<char>(v >> 8 & 0xFF), static_cast<char>(v & 0xFF)};
}

std::string Be32(unsigned long v)
{
    return Be16(v >> 16 & 0xFFFF) + Be16(v & 0xFFFF);
}

std::string Byte(unsigned v)
{
    return std::string(1, static_cast<char>(v));
}

std::string Box(const char* type, const std::string& contents)
{
    return Be32(8 + contents.size()) + type + contents;
}

std::string FullBox(const char* type, unsigned version, unsigned flags,
                    const std::string& contents)
{
    return Box(type, Byte(version) + Byte(flags >> 16) + Be16(flags & 0xFFFF) + contents);
}

// HEVC's configuration: chroma_format_idc in the last two bits of byte 16.
std::string Hvcc(unsigned chromaFormat)
{
    return Box("hvcC", std::string(16, '\0') + Byte(0xFC | chromaFormat) + std::string(6, '\0'));
}

// AV1's: the monochrome flag and the subsampling across and down in byte 2.
std::string Av1c(bool monochrome, bool across, bool down)
{
    return Box("av1C", Byte(0x81) + Byte(0) +
                           Byte((monochrome ? 0x10 : 0) | (across ? 0x08 : 0) | (down ? 0x04 : 0)) +
                           Byte(0));
}

const std::string kSize = FullBox("ispe", 0, 0, Be32(64) + Be32(48));

// The item IDs and, for each, the places (from 1) of its properties in ipco.
struct Association {
    unsigned item;
    std::string indices;  // one byte each
};

std::string Ipma(const std::vector<Association>& associations)
{
    std::string entries = Be32(associations.size());
    for (const Association& a : associations)
        entries += Be16(a.item) + Byte(static_cast<unsigned>(a.indices.size())) + a.indices;
    return FullBox("ipma", 0, 0, entries);
}

// A file of a meta box holding the primary item's ID, `references` and
// the properties.
Bytes IsoFile(unsigned primary, const std::string& references, const std::string& properties,
              const std::string& associations)
{
    const std::string meta =
        FullBox("meta", 0, 0,
                FullBox("pitm", 0, 0, Be16(primary)) + references +
                    Box("iprp", Box("ipco", properties) + associations));
    const std::string file = Box("ftyp", "heic" + Be32(0) + "mif1heic") + meta;
    return Bytes(file.begin(), file.end());
}

struct ChromaClaim {
    const char* what;
    Bytes file;
    std::optional<Chroma> chroma;
};

TEST(IsoImageChroma, IsThePicturesAsItsDecoderConfigurationStatesIt)
{
    // A grid (item 1) of two tiles (2 and 3), made of them by 'dimg'.
    const std::string grid =
        FullBox("iref", 0, 0, Box("dimg", Be16(1) + Be16(2) + Be16(2) + Be16(3)));
    // Ipma indices with the essential bit (0x80) set, as encoders write them.
    const ChromaClaim claims[] = {
        {"HEVC 4:4:4", IsoFile(1, "", kSize + Hvcc(3), Ipma({{1, "\x81\x02"}})), Chroma::Full},
        {"HEVC 4:2:2", IsoFile(1, "", kSize + Hvcc(2), Ipma({{1, "\x81\x02"}})),
         Chroma::HalfAcross},
        {"HEVC monochrome", IsoFile(1, "", Hvcc(0) + kSize, Ipma({{1, "\x81\x02"}})),
         Chroma::None},
        {"AV1 4:2:0", IsoFile(1, "", kSize + Av1c(false, true, true), Ipma({{1, "\x81\x02"}})),
         Chroma::Quarter},
        {"AV1 4:4:4 beside its monochrome alpha, listed first",
         IsoFile(2, "", Av1c(true, true, true) + kSize + Av1c(false, false, false),
                 Ipma({{1, "\x81\x02"}, {2, "\x83\x02"}})),
         Chroma::Full},
        {"a grid: its first tile's", IsoFile(1, grid, kSize + Hvcc(1) + Hvcc(3),
                                             Ipma({{1, "\x01"}, {2, "\x83\x01"}, {3, "\x82"}})),
         Chroma::Full},
        {"no primary item's properties", IsoFile(5, "", kSize + Hvcc(3), Ipma({{1, "\x81\x02"}})),
         std::nullopt},
        {"a property past the container", IsoFile(1, "", kSize + Hvcc(3), Ipma({{1, "\x81\x05"}})),
         std::nullopt},
        {"a configuration cut short",
         IsoFile(1, "", kSize + Box("hvcC", std::string(4, '\0')), Ipma({{1, "\x81\x02"}})),
         std::nullopt},
    };
    for (const ChromaClaim& claim : claims) {
        SCOPED_TRACE(claim.what);
        const ImageHeader header = ReadImageHeader(claim.file, kBitmapTypeHeif);
        ASSERT_EQ(header.images.size(), 1u);
        EXPECT_EQ(header.chroma, claim.chroma);
    }
}

}  // namespace
