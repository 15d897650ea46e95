/*
 * Builds Little CMS transforms from an ICC profile in memory to sRGB and runs them over 8-bit
 * pixels. RGB and CMYK both go through ToSrgb, whose null result means that the profile cannot
 * serve, so a conversion must be tested before it is run. The RGB transform belongs to its object;
 * the CMYK one belongs to the caller from OpenCmykConversion until CloseCmykConversion.
 */
#include "batch/formats/colour/colour_conversion.h"

#include <algorithm>
#include <memory>

#include <lcms2.h>

#include "batch/formats/colour/lcms_handles.h"

namespace {

// Little CMS counts pixels in 32 bits.
constexpr size_t kStep = size_t{1} << 24;

void ConvertInSteps(cmsHTRANSFORM transform, const unsigned char* from, size_t fromBytes,
                    unsigned char* to, size_t toBytes, size_t pixels)
{
    // 40,000,000 pixels take three calls, the last of 6,445,568; zero pixels take none.
    for (size_t done = 0; done < pixels; done += kStep)
        cmsDoTransform(transform, from + done * fromBytes, to + done * toBytes,
                       static_cast<cmsUInt32Number>(std::min(kStep, pixels - done)));
}

cmsHTRANSFORM ToSrgb(const unsigned char* icc, size_t size, cmsColorSpaceSignature space,
                     cmsUInt32Number fromFormat, cmsUInt32Number toFormat = TYPE_RGB_8,
                     cmsUInt32Number flags = 0)
{
    if (!icc || size == 0)
        return nullptr;
    const LcmsProfile source(cmsOpenProfileFromMem(icc, static_cast<cmsUInt32Number>(size)));
    const LcmsProfile srgb(cmsCreate_sRGBProfile());
    // The profile's space must be that of the samples, since the pixel format passed below fixes
    // the number of channels.
    if (!source || !srgb || cmsGetColorSpace(source.get()) != space)
        return nullptr;
    // The transform does not need the two profiles once it is made, so they may close on return.
    return cmsCreateTransform(source.get(), fromFormat, srgb.get(), toFormat,
                              INTENT_RELATIVE_COLORIMETRIC,
                              cmsFLAGS_BLACKPOINTCOMPENSATION | flags);
}

}  // namespace

bool ConvertRgbToSrgb(unsigned char* rgb, size_t pixels, const Bytes& from)
{
    const RgbRowsToSrgb conversion(from, false);
    if (!conversion)
        return false;
    conversion.Convert(rgb, pixels);
    return true;
}

// The pixel size must agree with the format chosen for the transform, because Convert finds each
// step's start by it.
RgbRowsToSrgb::RgbRowsToSrgb(const Bytes& from, bool alpha)
    : m_transform(alpha ? ToSrgb(from.data(), from.size(), cmsSigRgbData, TYPE_RGBA_8,
                                 TYPE_RGBA_8, cmsFLAGS_COPY_ALPHA)
                        : ToSrgb(from.data(), from.size(), cmsSigRgbData, TYPE_RGB_8)),
      m_pixelBytes(alpha ? 4 : 3)
{
}

void RgbRowsToSrgb::Convert(unsigned char* pixels, size_t count) const
{
    ConvertInSteps(m_transform.get(), pixels, m_pixelBytes, pixels, m_pixelBytes, count);
}

CmykConversion OpenCmykConversion(const unsigned char* profile, size_t size, bool inverted)
{
    // In the reversed format a sample of 255 means no ink, in the plain one full ink.
    return ToSrgb(profile, size, cmsSigCmykData, inverted ? TYPE_CMYK_8_REV : TYPE_CMYK_8);
}

void ConvertCmyk(CmykConversion conversion, const unsigned char* cmyk, unsigned char* rgb,
                 size_t pixels)
{
    ConvertInSteps(conversion, cmyk, 4, rgb, 3, pixels);
}

void CloseCmykConversion(CmykConversion conversion)
{
    if (conversion)
        cmsDeleteTransform(conversion);
}
