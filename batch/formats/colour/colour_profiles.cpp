/*
 * Makes small ICC profiles from CICP numbers, a gamma or a grey profile, and inspects existing
 * ones for their colour space and their likeness to sRGB. The makers look up or build a tone
 * curve, join it to a white point and, for RGB, to primaries, then serialise the result to bytes.
 * An empty result means that no profile could be made, and callers have to check for it. Handles
 * are closed on each return path by their owning types, while the curves are only lent to the
 * profile being built.
 */
#include "batch/formats/colour/colour_profiles.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include <lcms2.h>

#include "batch/formats/colour/lcms_handles.h"

namespace {

LcmsProfile Open(const Bytes& icc)
{
    if (icc.empty())
        return nullptr;
    return LcmsProfile(cmsOpenProfileFromMem(icc.data(), static_cast<cmsUInt32Number>(icc.size())));
}

Bytes Saved(cmsHPROFILE profile)
{
    cmsUInt32Number size = 0;
    // Little CMS is asked twice: with a null buffer it only reports the size needed, then the
    // second call fills a buffer of that size.
    if (!profile || !cmsSaveProfileToMem(profile, nullptr, &size) || size == 0)
        return {};
    Bytes bytes(size);
    if (!cmsSaveProfileToMem(profile, bytes.data(), &size))
        return {};
    return bytes;
}

void Describe(cmsHPROFILE profile, const char* description)
{
    cmsMLU* text = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(text, "en", "US", description);
    // Writing the tag stores a copy, so the text is still ours to free.
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, text);
    cmsMLUfree(text);
}

struct NamedPrimaries {
    int code;  // CICP's colour primaries
    const char* name;
    Chromaticities xy;
};

// Also the fallback where no primaries are given or known; its white point is D65.
constexpr Chromaticities kBt709 = {0.3127, 0.3290, 0.64, 0.33, 0.30, 0.60, 0.15, 0.06};

// Each row lists white, red, green and blue as x, y pairs, in the order of the fields of
// Chromaticities. Codes without a row make PrimariesOf return null.
const NamedPrimaries kPrimaries[] = {
    {1, "BT.709", kBt709},
    {4, "BT.470 M", {0.310, 0.316, 0.67, 0.33, 0.21, 0.71, 0.14, 0.08}},
    {5, "BT.601 625", {0.3127, 0.3290, 0.64, 0.33, 0.29, 0.60, 0.15, 0.06}},
    {6, "BT.601 525", {0.3127, 0.3290, 0.630, 0.340, 0.310, 0.595, 0.155, 0.070}},
    {7, "SMPTE 240M", {0.3127, 0.3290, 0.630, 0.340, 0.310, 0.595, 0.155, 0.070}},
    {9, "BT.2020", {0.3127, 0.3290, 0.708, 0.292, 0.170, 0.797, 0.131, 0.046}},
    {11, "DCI-P3", {0.314, 0.351, 0.680, 0.320, 0.265, 0.690, 0.150, 0.060}},
    {12, "Display P3", {0.3127, 0.3290, 0.680, 0.320, 0.265, 0.690, 0.150, 0.060}},
    {22, "EBU 3213", {0.3127, 0.3290, 0.630, 0.340, 0.295, 0.605, 0.155, 0.077}},
};

// Little CMS's parametric curve of type 4: (a x + b)^g from d up, c x below.
struct ParametricCurve {
    int code;  // CICP's transfer characteristics
    const char* name;
    double g, a, b, c, d;
};

// The two pieces must meet at d. For sRGB at 0.04045, the line gives 0.04045 / 12.92 = 0.00313 and
// the power ((0.04045 + 0.055) / 1.055)^2.4 = 0.00313 as well. The pure gamma rows have d = 0, so
// the power covers the whole range and c is not used.
const ParametricCurve kTransfers[] = {
    {1, "BT.709", 1 / 0.45, 1 / 1.099, 0.099 / 1.099, 1 / 4.5, 0.081},
    {4, "gamma 2.2", 2.2, 1, 0, 0, 0},
    {5, "gamma 2.8", 2.8, 1, 0, 0, 0},
    {6, "BT.709", 1 / 0.45, 1 / 1.099, 0.099 / 1.099, 1 / 4.5, 0.081},
    {8, "linear", 1, 1, 0, 0, 0},
    {13, "sRGB", 2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045},
    {14, "BT.709", 1 / 0.45, 1 / 1.099, 0.099 / 1.099, 1 / 4.5, 0.081},
    {15, "BT.709", 1 / 0.45, 1 / 1.099, 0.099 / 1.099, 1 / 4.5, 0.081},
};

Bytes MatrixProfile(const Chromaticities& xy, cmsToneCurve* curve, const std::string& name)
{
    const cmsCIExyY white = {xy.whiteX, xy.whiteY, 1};
    const cmsCIExyYTRIPLE primaries = {
        {xy.redX, xy.redY, 1}, {xy.greenX, xy.greenY, 1}, {xy.blueX, xy.blueY, 1}};
    // One curve serves all three channels, which keeps equal samples neutral. It stays the
    // caller's to release.
    cmsToneCurve* curves[3] = {curve, curve, curve};
    const LcmsProfile profile(cmsCreateRGBProfile(&white, &primaries, curves));
    if (!profile)
        return {};
    Describe(profile.get(), name.c_str());
    return Saved(profile.get());
}

const NamedPrimaries* PrimariesOf(const ColourDescription& colour)
{
    for (const NamedPrimaries& row : kPrimaries)
        if (row.code == colour.primaries)
            return &row;
    return nullptr;
}

const ParametricCurve* TransferOf(const ColourDescription& colour)
{
    for (const ParametricCurve& row : kTransfers)
        if (row.code == colour.transfer)
            return &row;
    return nullptr;
}

LcmsCurve CurveOf(const ParametricCurve& transfer)
{
    // The order g, a, b, c, d is the one that type 4 expects.
    const double parameters[5] = {transfer.g, transfer.a, transfer.b, transfer.c, transfer.d};
    return LcmsCurve(cmsBuildParametricToneCurve(nullptr, 4, parameters));
}

}  // namespace

ProfileSpace SpaceOf(const Bytes& icc)
{
    const LcmsProfile profile = Open(icc);
    if (!profile)
        return ProfileSpace::Unknown;
    switch (cmsGetColorSpace(profile.get())) {
    case cmsSigRgbData: return ProfileSpace::Rgb;
    case cmsSigGrayData: return ProfileSpace::Grey;
    case cmsSigCmykData: return ProfileSpace::Cmyk;
    default: return ProfileSpace::Unknown;
    }
}

bool ActsAsSrgb(const Bytes& icc)
{
    const LcmsProfile profile = Open(icc);
    const LcmsProfile srgb(cmsCreate_sRGBProfile());
    if (!profile || !srgb || cmsGetColorSpace(profile.get()) != cmsSigRgbData)
        return false;
    // Optimisation is off so that the profile itself is measured: an approximated pipeline could
    // add rounding errors that count against the tolerance of one step below.
    const LcmsTransform transform(cmsCreateTransform(profile.get(), TYPE_RGB_8, srgb.get(),
                                                 TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC,
                                                 cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE));
    if (!transform)
        return false;
    // A grid through the cube, its corners and the greys.
    Bytes colours;
    // Steps of 15 reach 255 exactly, giving 18 values a channel and 18 x 18 x 18 = 5832 colours.
    for (int r = 0; r <= 255; r += 15)
        for (int g = 0; g <= 255; g += 15)
            for (int b = 0; b <= 255; b += 15)
                colours.insert(colours.end(), {static_cast<unsigned char>(r),
                                               static_cast<unsigned char>(g),
                                               static_cast<unsigned char>(b)});
    Bytes shown(colours.size());
    cmsDoTransform(transform.get(), colours.data(), shown.data(),
                   static_cast<cmsUInt32Number>(colours.size() / 3));
    // A sample of 120 shown as 121 still passes; one shown as 122 rejects the profile.
    for (size_t i = 0; i < colours.size(); ++i)
        if (std::abs(colours[i] - shown[i]) > 1)
            return false;
    return true;
}

Bytes ProfileFromCicp(const ColourDescription& colour)
{
    const NamedPrimaries* primaries = PrimariesOf(colour);
    const ParametricCurve* transfer = TransferOf(colour);
    // Both halves must be known: BT.2020 primaries (9) with the PQ transfer (16) end here, as the
    // transfer has no row.
    if (!primaries || !transfer)
        return {};
    const LcmsCurve curve = CurveOf(*transfer);
    if (!curve)
        return {};
    return MatrixProfile(primaries->xy, curve.get(),
                         std::string(primaries->name) + ", " + transfer->name + " transfer");
}

Bytes ProfileFromGamma(double gamma, const std::optional<Chromaticities>& primaries)
{
    // Written as a negation so that NaN is refused along with zero and negative values, before the
    // division below.
    if (!(gamma > 0))
        return {};
    // The stored gamma is the encoder's exponent and the profile needs its inverse: 0.45455
    // becomes a curve of about 2.2.
    const LcmsCurve curve(cmsBuildGamma(nullptr, 1 / gamma));
    if (!curve)
        return {};
    return MatrixProfile(primaries.value_or(kBt709), curve.get(),
                         primaries ? "Stated gamma and primaries" : "Stated gamma");
}

Bytes RgbProfileLikeGrey(const Bytes& grey)
{
    const LcmsProfile profile = Open(grey);
    if (!profile || cmsGetColorSpace(profile.get()) != cmsSigGrayData)
        return {};
    // The curve belongs to the open profile, so it must not be freed here, and the profile has to
    // stay open until MatrixProfile has returned.
    const auto* curve = static_cast<const cmsToneCurve*>(
        cmsReadTag(profile.get(), cmsSigGrayTRCTag));
    if (!curve)
        return {};
    // Equal samples of any primaries make the white point's grey.
    return MatrixProfile(kBt709, const_cast<cmsToneCurve*>(curve), "Grey as RGB");
}

Bytes GreyProfileFromCicp(const ColourDescription& colour)
{
    constexpr int kSrgbTransfer = 13;
    const ParametricCurve* transfer = TransferOf(colour);
    if (!transfer || transfer->code == kSrgbTransfer)
        return {};
    const LcmsCurve curve = CurveOf(*transfer);
    // A grey's white is its primaries' white, D65 where they are not named.
    const NamedPrimaries* primaries = PrimariesOf(colour);
    // Unlike in ProfileFromCicp, unknown primaries are no reason to give up, since only their
    // white point is used. DCI-P3 (11) gives a white of 0.314, 0.351.
    const Chromaticities& xy = primaries ? primaries->xy : kBt709;
    const cmsCIExyY white = {xy.whiteX, xy.whiteY, 1};
    // A curve that could not be built leaves the profile null, so the one test below covers both
    // failures.
    const LcmsProfile profile(curve ? cmsCreateGrayProfile(&white, curve.get()) : nullptr);
    if (!profile)
        return {};
    Describe(profile.get(), (std::string("Grey, ") + transfer->name + " transfer").c_str());
    return Saved(profile.get());
}
