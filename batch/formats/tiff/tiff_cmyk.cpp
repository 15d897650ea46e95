#include "batch/formats/tiff/tiff_cmyk.h"

#include <algorithm>
#include <vector>

#include "batch/formats/colour/colour_profiles.h"

namespace {

template <typename T>
T Field(TIFF* tiff, ttag_t tag, T fallback)
{
    T value = fallback;
    return TIFFGetFieldDefaulted(tiff, tag, &value) == 1 ? value : fallback;
}

// The most a row of tiles may take, decoded: beyond it a file's tiles are
// more likely made up than a picture's.
constexpr uint64_t kMostTileRowBytes = 256ULL << 20;

bool TilesFit(TIFF* tiff)
{
    const uint64_t width = Field<uint32_t>(tiff, TIFFTAG_IMAGEWIDTH, 0);
    const uint64_t tileWidth = Field<uint32_t>(tiff, TIFFTAG_TILEWIDTH, 0);
    const uint64_t tileLength = Field<uint32_t>(tiff, TIFFTAG_TILELENGTH, 0);
    const uint64_t samples = Field<uint16_t>(tiff, TIFFTAG_SAMPLESPERPIXEL, 4);
    const uint64_t across = tileWidth == 0 ? 0 : (width + tileWidth - 1) / tileWidth * tileWidth;
    return tileWidth > 0 && tileLength > 0 && TIFFTileSize64(tiff) > 0 &&
           static_cast<uint64_t>(TIFFTileSize64(tiff)) <= kMostTileRowBytes &&
           across * tileLength * samples <= kMostTileRowBytes;
}

}  // namespace

bool IsCmykWithProfile(TIFF* tiff, Bytes& profile)
{
    if (Field<uint16_t>(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) != PHOTOMETRIC_SEPARATED ||
        Field<uint16_t>(tiff, TIFFTAG_INKSET, INKSET_CMYK) != INKSET_CMYK ||
        Field<uint16_t>(tiff, TIFFTAG_BITSPERSAMPLE, 1) != 8 ||
        Field<uint16_t>(tiff, TIFFTAG_SAMPLESPERPIXEL, 1) < 4 ||
        Field<uint16_t>(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) != PLANARCONFIG_CONTIG ||
        Field<uint16_t>(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) != ORIENTATION_TOPLEFT ||
        (TIFFIsTiled(tiff) && !TilesFit(tiff)))
        return false;
    uint32_t length = 0;
    void* data = nullptr;
    if (!TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &length, &data) || !data)
        return false;
    profile.assign(static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + length);
    return SpaceOf(profile) == ProfileSpace::Cmyk;
}

CmykRows::CmykRows(TIFF* tiff, const Bytes& profile)
    : m_tiff(tiff), m_conversion(OpenCmykConversion(profile.data(), profile.size(), false))
{
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &m_width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &m_height);
    m_samples = Field<uint16_t>(tiff, TIFFTAG_SAMPLESPERPIXEL, 4);
    const size_t rowBytes = size_t{m_width} * m_samples;
    if (TIFFIsTiled(tiff)) {
        m_tileWidth = Field<uint32_t>(tiff, TIFFTAG_TILEWIDTH, 0);
        m_tileLength = Field<uint32_t>(tiff, TIFFTAG_TILELENGTH, 0);
        m_tile.resize(static_cast<size_t>(TIFFTileSize64(tiff)));
        m_rows.resize(rowBytes * m_tileLength);
    } else if (TIFFScanlineSize64(tiff) >= rowBytes) {
        m_rows.resize(static_cast<size_t>(TIFFScanlineSize64(tiff)));
    }
    if (m_rows.empty() || (TIFFIsTiled(tiff) && m_tile.size() < size_t{m_tileWidth} *
                                                                   m_tileLength * m_samples)) {
        CloseCmykConversion(m_conversion);
        m_conversion = nullptr;
        return;
    }
    m_inks.resize(m_samples == 4 ? 0 : size_t{m_width} * 4);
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
        if (!m_inks.empty()) {
            for (size_t x = 0; x < m_width; ++x)
                std::copy_n(from + x * m_samples, 4, m_inks.data() + x * 4);
            from = m_inks.data();
        }
        ConvertCmyk(m_conversion, from, rgb, m_width);
    }
    return true;
}

const unsigned char* CmykRows::Stored(uint32_t y)
{
    if (m_tileLength == 0)
        return TIFFReadScanline(m_tiff, m_rows.data(), y, 0) < 0 ? nullptr : m_rows.data();
    const uint32_t top = y - y % m_tileLength;
    const size_t rowBytes = size_t{m_width} * m_samples;
    if (!m_tileRowRead || top != m_tileRowTop) {
        m_tileRowRead = false;
        const uint32_t rows = std::min(m_tileLength, m_height - top);
        for (uint32_t left = 0; left < m_width; left += m_tileWidth) {
            if (TIFFReadTile(m_tiff, m_tile.data(), left, top, 0, 0) < 0)
                return nullptr;
            const size_t across = size_t{std::min(m_tileWidth, m_width - left)} * m_samples;
            for (uint32_t row = 0; row < rows; ++row)
                std::copy_n(m_tile.data() + size_t{row} * m_tileWidth * m_samples, across,
                            m_rows.data() + row * rowBytes + size_t{left} * m_samples);
        }
        m_tileRowTop = top;
        m_tileRowRead = true;
    }
    return m_rows.data() + (y - top) * rowBytes;
}
