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

}  // namespace

bool IsCmykWithProfile(TIFF* tiff, Bytes& profile)
{
    if (Field<uint16_t>(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) != PHOTOMETRIC_SEPARATED ||
        Field<uint16_t>(tiff, TIFFTAG_INKSET, INKSET_CMYK) != INKSET_CMYK ||
        Field<uint16_t>(tiff, TIFFTAG_BITSPERSAMPLE, 1) != 8 ||
        Field<uint16_t>(tiff, TIFFTAG_SAMPLESPERPIXEL, 1) < 4 ||
        Field<uint16_t>(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) != PLANARCONFIG_CONTIG ||
        Field<uint16_t>(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) != ORIENTATION_TOPLEFT ||
        TIFFIsTiled(tiff))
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
    m_samples = Field<uint16_t>(tiff, TIFFTAG_SAMPLESPERPIXEL, 4);
    const tmsize_t rowBytes = TIFFScanlineSize(tiff);
    if (rowBytes < static_cast<tmsize_t>(size_t{m_width} * m_samples)) {
        CloseCmykConversion(m_conversion);
        m_conversion = nullptr;
        return;
    }
    m_row.resize(static_cast<size_t>(rowBytes));
    m_inks.resize(m_samples == 4 ? 0 : size_t{m_width} * 4);
}

CmykRows::~CmykRows()
{
    CloseCmykConversion(m_conversion);
}

bool CmykRows::Read(unsigned char* rgb, uint32_t first, uint32_t count)
{
    for (uint32_t y = first; y < first + count; ++y, rgb += size_t{m_width} * 3) {
        if (TIFFReadScanline(m_tiff, m_row.data(), y, 0) < 0)
            return false;
        const unsigned char* from = m_row.data();
        if (!m_inks.empty()) {
            for (size_t x = 0; x < m_width; ++x)
                std::copy_n(m_row.data() + x * m_samples, 4, m_inks.data() + x * 4);
            from = m_inks.data();
        }
        ConvertCmyk(m_conversion, from, rgb, m_width);
    }
    return true;
}
