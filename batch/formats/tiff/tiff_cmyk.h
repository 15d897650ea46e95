#pragma once

#include <vector>

#include <tiffio.h>

#include "batch/base/bytes.h"
#include "batch/formats/colour/colour_conversion.h"

// CMYK pages of 8- or 16-bit inks, read through their own CMYK profile:
// what their colours are only known by.

// Whether the page libtiff is at is CMYK that CmykRows can take: 8- or
// 16-bit inks, stored contiguously, top row first, in strips or in tiles
// of a likely size. Its CMYK profile, if it has one, is put in `profile`
// (left empty otherwise).
bool IsReadableCmyk(TIFF* tiff, Bytes& profile);

// Such a page with a CMYK profile of its own.
bool IsCmykWithProfile(TIFF* tiff, Bytes& profile);

// The rows of such a page converted through its profile (without one, by
// the plain formula) into 8-bit RGB, read in order (libtiff decodes strips
// from their start; a row of tiles is decoded once for all its rows).
class CmykRows {
public:
    CmykRows(TIFF* tiff, const Bytes& profile);
    ~CmykRows();
    CmykRows(const CmykRows&) = delete;
    CmykRows& operator=(const CmykRows&) = delete;

    // False when the profile could not be opened, or the page's layout
    // not followed.
    explicit operator bool() const { return m_ready; }
    // Rows `first` to `first + count - 1` into `rgb`; false, leaving what it
    // did not reach, when libtiff cannot decode them.
    bool Read(unsigned char* rgb, uint32_t first, uint32_t count);

private:
    // Row `y` as it is stored; null when it cannot be decoded.
    const unsigned char* Stored(uint32_t y);
    void PlainRgb(const unsigned char* inks, unsigned char* rgb) const;

    TIFF* m_tiff;
    CmykConversion m_conversion;
    bool m_ready = false;
    uint32_t m_width = 0, m_height = 0;
    size_t m_samples = 4;
    size_t m_sampleBytes = 1;
    uint32_t m_tileWidth = 0, m_tileLength = 0;  // 0: in strips
    std::vector<unsigned char> m_tile;
    // A row in strips; in tiles, the row of tiles last decoded, from its top.
    std::vector<unsigned char> m_rows;
    uint32_t m_tileRowTop = 0;
    bool m_tileRowRead = false;
    std::vector<unsigned char> m_inks;  // without the extra samples after them
};
