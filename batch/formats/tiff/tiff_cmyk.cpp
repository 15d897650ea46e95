/*
 * Checks that a TIFF page's CMYK can be read row by row, then turns its rows into 8-bit RGB.
 * IsReadableCmyk vets the layout and hands out the profile, and CmykRows is built from the same
 * handle and relies on those checks. For each row, Read gets the stored samples from Stored, packs
 * them into four 8-bit inks where they are not that already, and passes them to the profile
 * conversion or to PlainRgb. The TIFF handle stays the caller's and must outlive the CmykRows.
 */
#include "batch/formats/tiff/tiff_cmyk.h"

#include <algorithm>
#include <vector>

#include "batch/formats/colour/colour_profiles.h"
#include "batch/formats/tiff/tiff_field.h"

namespace {

// The most a row of tiles may take, decoded: beyond it a file's tiles are
// more likely made up than a picture's.
constexpr uint64_t kMostTileRowBytes = 256ULL << 20;

bool TilesFit(TIFF* tiff)
{
    const uint64_t width = Field<uint32_t>(tiff, TIFFTAG_IMAGEWIDTH, 0);
    const uint64_t tileWidth = Field<uint32_t>(tiff, TIFFTAG_TILEWIDTH, 0);
    const uint64_t tileLength = Field<uint32_t>(tiff, TIFFTAG_TILELENGTH, 0);
    const uint64_t samples = Field<uint16_t>(tiff, TIFFTAG_SAMPLESPERPIXEL, 4) *
                             (Field<uint16_t>(tiff, TIFFTAG_BITSPERSAMPLE, 8) / 8);
    // The width rounded up to whole tiles: 1000 pixels in tiles of 256 make (1000 + 255) / 256 *
    // 256 = 1024. A tile width of zero skips the division and is refused just below.
    const uint64_t across = tileWidth == 0 ? 0 : (width + tileWidth - 1) / tileWidth * tileWidth;
    return tileWidth > 0 && tileLength > 0 && TIFFTileSize64(tiff) > 0 &&
           static_cast<uint64_t>(TIFFTileSize64(tiff)) <= kMostTileRowBytes &&
           across * tileLength * samples <= kMostTileRowBytes;
}

}  // namespace

bool IsReadableCmyk(TIFF* tiff, Bytes& profile)
{
    profile.clear();
    if (Field<uint16_t>(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) != PHOTOMETRIC_SEPARATED ||
        Field<uint16_t>(tiff, TIFFTAG_INKSET, INKSET_CMYK) != INKSET_CMYK ||
        (Field<uint16_t>(tiff, TIFFTAG_BITSPERSAMPLE, 1) != 8 &&
         Field<uint16_t>(tiff, TIFFTAG_BITSPERSAMPLE, 1) != 16) ||
        Field<uint16_t>(tiff, TIFFTAG_SAMPLESPERPIXEL, 1) < 4 ||
        Field<uint16_t>(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) != PLANARCONFIG_CONTIG ||
        Field<uint16_t>(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) != ORIENTATION_TOPLEFT ||
        (TIFFIsTiled(tiff) && !TilesFit(tiff)))
        return false;
    uint32_t length = 0;
    void* data = nullptr;
    // The data belongs to libtiff, so it is copied. A profile for another colour space is dropped
    // without refusing the page, which is then converted by the plain formula.
    if (TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &length, &data) && data) {
        profile.assign(static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + length);
        if (SpaceOf(profile) != ProfileSpace::Cmyk)
            profile.clear();
    }
    return true;
}

bool IsCmykWithProfile(TIFF* tiff, Bytes& profile)
{
    return IsReadableCmyk(tiff, profile) && !profile.empty();
}

CmykRows::CmykRows(TIFF* tiff, const Bytes& profile)
    : m_tiff(tiff),
      m_conversion(profile.empty() ? nullptr
                                   : OpenCmykConversion(profile.data(), profile.size(), false))
{
    // A profile that was given but cannot be opened leaves the object not ready, rather than
    // falling back to PlainRgb and its different colours.
    if (!profile.empty() && !m_conversion)
        return;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &m_width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &m_height);
    m_samples = Field<uint16_t>(tiff, TIFFTAG_SAMPLESPERPIXEL, 4);
    m_sampleBytes = Field<uint16_t>(tiff, TIFFTAG_BITSPERSAMPLE, 8) / 8;
    const size_t rowBytes = size_t{m_width} * m_samples * m_sampleBytes;
    if (TIFFIsTiled(tiff)) {
        m_tileWidth = Field<uint32_t>(tiff, TIFFTAG_TILEWIDTH, 0);
        m_tileLength = Field<uint32_t>(tiff, TIFFTAG_TILELENGTH, 0);
        m_tile.resize(static_cast<size_t>(TIFFTileSize64(tiff)));
        // Holds picture rows, not tile rows: what tiles carry past the right edge is never copied
        // here.
        m_rows.resize(rowBytes * m_tileLength);
    } else if (TIFFScanlineSize64(tiff) >= rowBytes) {
        m_rows.resize(static_cast<size_t>(TIFFScanlineSize64(tiff)));
    }
    // Stored steps through m_tile by these same sizes, so a smaller buffer would be read past its
    // end.
    if (m_rows.empty() || (TIFFIsTiled(tiff) && m_tile.size() < size_t{m_tileWidth} *
                                                                   m_tileLength * m_samples *
                                                                   m_sampleBytes)) {
        return;
    }
    m_ready = true;
    // Left empty when the stored rows are already four 8-bit inks a pixel, which Read takes as
    // leave to use them directly.
    m_inks.resize(m_samples == 4 && m_sampleBytes == 1 ? 0 : size_t{m_width} * 4);
}

CmykRows::~CmykRows()
{
    CloseCmykConversion(m_conversion);
}

bool CmykRows::Read(unsigned char* rgb, uint32_t first, uint32_t count)
{
    for (uint32_t y = first; y < first + count; ++y, rgb += size_t{m_width} * 3) {
        const unsigned char* from = Stored(y);
        if (!from)
            return false;
        if (m_sampleBytes == 2) {
            // Native order, as libtiff gives 16-bit samples; the copy is
            // 8-bit, so the inks are rounded to 8 bits before their profile.
            const uint16_t* wide = reinterpret_cast<const uint16_t*>(from);
            // 65535 / 255 is 257, and adding 128 rounds to the nearest: 128 gives 0, 129 gives 1,
            // 65535 gives 255.
            for (size_t x = 0; x < m_width; ++x)
                for (size_t c = 0; c < 4; ++c)
                    m_inks[x * 4 + c] =
                        static_cast<unsigned char>((wide[x * m_samples + c] + 128u) / 257u);
            from = m_inks.data();
        } else if (!m_inks.empty()) {
            for (size_t x = 0; x < m_width; ++x)
                std::copy_n(from + x * m_samples, 4, m_inks.data() + x * 4);
            from = m_inks.data();
        }
        if (m_conversion)
            ConvertCmyk(m_conversion, from, rgb, m_width);
        else
            PlainRgb(from, rgb);
    }
    return true;
}

// Without a profile, as libtiff shows 8-bit CMYK: each colour the paper
// less its ink and the black.
void CmykRows::PlainRgb(const unsigned char* inks, unsigned char* rgb) const
{
    // Inks of 55 with a black of 55 give 200 * 200 / 255 = 156, rounded down; a black of 255 gives
    // 0 whatever the ink.
    for (size_t x = 0; x < m_width; ++x, inks += 4, rgb += 3)
        for (size_t c = 0; c < 3; ++c)
            rgb[c] = static_cast<unsigned char>((255 - inks[c]) * (255 - inks[3]) / 255);
}

const unsigned char* CmykRows::Stored(uint32_t y)
{
    if (m_tileLength == 0)
        return TIFFReadScanline(m_tiff, m_rows.data(), y, 0) < 0 ? nullptr : m_rows.data();
    // The first row of the tiles holding `y`: row 300 in tiles 256 long gives 300 - 44 = 256.
    const uint32_t top = y - y % m_tileLength;
    const size_t pixelBytes = m_samples * m_sampleBytes;
    const size_t rowBytes = size_t{m_width} * pixelBytes;
    if (!m_tileRowRead || top != m_tileRowTop) {
        // Cleared before decoding, since a tile that fails midway leaves m_rows a mixture that
        // must not pass for the former row of tiles.
        m_tileRowRead = false;
        const uint32_t rows = std::min(m_tileLength, m_height - top);
        for (uint32_t left = 0; left < m_width; left += m_tileWidth) {
            if (TIFFReadTile(m_tiff, m_tile.data(), left, top, 0, 0) < 0)
                return nullptr;
            const size_t across = size_t{std::min(m_tileWidth, m_width - left)} * pixelBytes;
            for (uint32_t row = 0; row < rows; ++row)
                std::copy_n(m_tile.data() + size_t{row} * m_tileWidth * pixelBytes, across,
                            m_rows.data() + row * rowBytes + size_t{left} * pixelBytes);
        }
        m_tileRowTop = top;
        m_tileRowRead = true;
    }
    return m_rows.data() + (y - top) * rowBytes;
}
