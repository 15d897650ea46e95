#pragma once

#include <vector>

#include <tiffio.h>

#include "batch/base/bytes.h"
#include "batch/formats/colour/colour_conversion.h"

// CMYK pages of 8-bit inks, read through their own CMYK profile: what their
// colours are only known by.

// Whether the page libtiff is at is CMYK that CmykRows can take: 8-bit inks, stored contiguously, top row first, in strips, with a
// CMYK profile of its own. Its profile is then put in `profile`.
bool IsCmykWithProfile(TIFF* tiff, Bytes& profile);

// The rows of such a page converted through its profile into 8-bit RGB,
// read in order (libtiff decodes strips from their start).
class CmykRows {
public:
    CmykRows(TIFF* tiff, const Bytes& profile);
    ~CmykRows();
    CmykRows(const CmykRows&) = delete;
    CmykRows& operator=(const CmykRows&) = delete;

    // False when the profile could not be opened.
    explicit operator bool() const { return m_conversion != nullptr; }
    // Rows `first` to `first + count - 1` into `rgb`; false, leaving what it
    // did not reach, when libtiff cannot decode them.
    bool Read(unsigned char* rgb, uint32_t first, uint32_t count);

private:
    TIFF* m_tiff;
    CmykConversion m_conversion;
    uint32_t m_width = 0;
    size_t m_samples = 4;
    std::vector<unsigned char> m_row;
    std::vector<unsigned char> m_inks;  // without the extra samples after them
};
