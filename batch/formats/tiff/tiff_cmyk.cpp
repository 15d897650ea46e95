#include "batch/formats/tiff/tiff_cmyk.h"

#include <algorithm>
#include <vector>

#include "batch/formats/colour/colour_conversion.h"
#include "batch/formats/colour/colour_profiles.h"

namespace {

template <typename T>
T Field(TIFF* tiff, ttag_t tag, T fallback)
{
    T value = fallback;
    return TIFFGetFieldDefaulted(tiff, tag, &value) == 1 ? value : fallback;
}

// Closed however the reading ends.
struct OpenCmyk {
    CmykConversion conversion;
    ~OpenCmyk() { CloseCmykConversion(conversion); }
};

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

bool ReadCmykThroughProfile(TIFF* tiff, const Bytes& profile, unsigned char* rgb,
                            uint32_t width, uint32_t height)
{
    const OpenCmyk cmyk{OpenCmykConversion(profile.data(), profile.size(), false)};
    const tmsize_t rowBytes = TIFFScanlineSize(tiff);
    const size_t samples = Field<uint16_t>(tiff, TIFFTAG_SAMPLESPERPIXEL, 4);
    if (!cmyk.conversion || rowBytes < static_cast<tmsize_t>(size_t{width} * samples))
        return false;
    std::vector<unsigned char> row(static_cast<size_t>(rowBytes));
    // The inks alone, without the extra samples after them.
    std::vector<unsigned char> inks(samples == 4 ? 0 : size_t{width} * 4);
    for (uint32_t y = 0; y < height; ++y, rgb += size_t{width} * 3) {
        if (TIFFReadScanline(tiff, row.data(), y, 0) < 0)
            return false;
        const unsigned char* from = row.data();
        if (!inks.empty()) {
            for (size_t x = 0; x < width; ++x)
                std::copy_n(row.data() + x * samples, 4, inks.data() + x * 4);
            from = inks.data();
        }
        ConvertCmyk(cmyk.conversion, from, rgb, width);
    }
    return true;
}
