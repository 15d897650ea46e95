#include "batch/formats/colour/tone_mapping.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <lcms2.h>

#include "batch/formats/colour/lcms_handles.h"

#include "batch/formats/colour/colour_profiles.h"

namespace {

constexpr int kPq = 16;
constexpr int kHlg = 18;
constexpr int kLinear = 8;

constexpr double kReferenceWhite = 203;  // cd/m², BT.2408's diffuse white
constexpr double kHlgPeak = 1000;        // the display HLG is shown on
// Below this share of the reference white, light is kept as it is.
constexpr double kKnee = 0.75;

// SMPTE ST 2084: a signal of 0 to 1 to cd/m².
double PqToLight(double signal)
{
    constexpr double m1 = 2610.0 / 16384, m2 = 2523.0 / 4096 * 128;
    constexpr double c1 = 3424.0 / 4096, c2 = 2413.0 / 4096 * 32, c3 = 2392.0 / 4096 * 32;
    const double p = std::pow(signal, 1 / m2);
    return 10000 * std::pow(std::max(p - c1, 0.0) / (c2 - c3 * p), 1 / m1);
}

// BT.2100's HLG inverse OETF: a signal of 0 to 1 to scene light of 0 to 1.
double HlgToScene(double signal)
{
    constexpr double a = 0.17883277, b = 1 - 4 * a, c = 0.5 - a * std::log(4 * a);
    return signal <= 0.5 ? signal * signal / 3 : (std::exp((signal - c) / a) + b) / 12;
}

// From 0 up to the knee as it is, then towards 1 with the same slope at the
// knee, never reaching it.
double RollOff(double light)
{
    if (light <= kKnee)
        return light;
    return kKnee + (1 - kKnee) * (1 - std::exp(-(light - kKnee) / (1 - kKnee)));
}

}  // namespace

bool IsHdr(const ColourDescription& colour)
{
    return colour.transfer == kPq || colour.transfer == kHlg;
}

bool ToneMapToSrgb(unsigned char* rgb, size_t pixels, const ColourDescription& colour)
{
    if (!IsHdr(colour))
        return false;
    ColourDescription linear = colour;
    linear.transfer = kLinear;
    const Bytes primaries = ProfileFromCicp(linear);
    const LcmsProfile source(
        primaries.empty()
            ? nullptr
            : cmsOpenProfileFromMem(primaries.data(), static_cast<cmsUInt32Number>(primaries.size())));
    const LcmsProfile srgb(cmsCreate_sRGBProfile());
    if (!source || !srgb)
        return false;
    const LcmsTransform transform(
        cmsCreateTransform(source.get(), TYPE_RGB_FLT, srgb.get(), TYPE_RGB_8,
                           INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_BLACKPOINTCOMPENSATION));
    if (!transform)
        return false;
    // Each code's light, as a share of the reference white (HLG's before the
    // display's system gamma, which depends on the three channels).
    float light[256];
    for (int code = 0; code < 256; ++code)
        light[code] = static_cast<float>(colour.transfer == kPq
                                             ? PqToLight(code / 255.0) / kReferenceWhite
                                             : HlgToScene(code / 255.0));
    // BT.2100's HLG system gamma for its peak, on the BT.2020 luminance.
    const double gamma = 1.2 + 0.42 * std::log10(kHlgPeak / 1000);
    constexpr size_t kRow = 4096;
    std::vector<float> mapped(kRow * 3);
    for (size_t done = 0; done < pixels; done += kRow) {
        const size_t count = std::min(kRow, pixels - done);
        unsigned char* at = rgb + done * 3;
        for (size_t i = 0; i < count; ++i) {
            double r = light[at[3 * i]], g = light[at[3 * i + 1]], b = light[at[3 * i + 2]];
            if (colour.transfer == kHlg) {
                const double luminance = 0.2627 * r + 0.6780 * g + 0.0593 * b;
                const double scale = kHlgPeak / kReferenceWhite *
                                     (luminance > 0 ? std::pow(luminance, gamma - 1) : 0);
                r *= scale;
                g *= scale;
                b *= scale;
            }
            const double brightest = std::max({r, g, b});
            const double scale = brightest > 0 ? RollOff(brightest) / brightest : 0;
            mapped[3 * i] = static_cast<float>(r * scale);
            mapped[3 * i + 1] = static_cast<float>(g * scale);
            mapped[3 * i + 2] = static_cast<float>(b * scale);
        }
        cmsDoTransform(transform.get(), mapped.data(), at, static_cast<cmsUInt32Number>(count));
    }
    return true;
}
