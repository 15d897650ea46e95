#pragma once

#include <optional>

#include "batch/base/bytes.h"
#include "batch/base/deep_image.h"

// ICC colour profiles made and looked into through Little CMS.

// What a profile's pixels are made of.
enum class ProfileSpace {
    Unknown,  // not a profile Little CMS reads, or of another space
    Rgb,
    Grey,
    Cmyk,
};

ProfileSpace SpaceOf(const Bytes& icc);

// Whether an RGB profile shows every colour as sRGB does, within a step of
// 8 bits: such a copy needs neither its profile nor a conversion.
bool ActsAsSrgb(const Bytes& icc);

// A profile of the primaries and transfer that CICP numbers name (BT.709,
// BT.2020, Display P3, DCI-P3 and the like; sRGB's, BT.709's, linear and
// gamma transfers); empty for what no profile of this kind can say (PQ,
// HLG) and for numbers left unspecified.
Bytes ProfileFromCicp(const ColourDescription& colour);

// A grey profile of the transfer that CICP numbers name, for a picture of
// brightness alone (AVIF's and HEIC's monochrome); empty for sRGB's
// transfer, which needs none, and for what no profile can say.
Bytes GreyProfileFromCicp(const ColourDescription& colour);

// The CIE xy chromaticities of a white point and three primaries.
struct Chromaticities {
    double whiteX, whiteY, redX, redY, greenX, greenY, blueX, blueY;
};

// A profile for samples stored with `gamma` (a PNG's gAMA: the exponent the
// encoder applied, 1/2.2 for most), of the given primaries or of sRGB's.
Bytes ProfileFromGamma(double gamma, const std::optional<Chromaticities>& primaries);

// An RGB profile that shows a pixel whose three samples are equal as the
// grey profile shows that sample: what a grey picture decoded to RGB is
// described by. Empty when `grey` is no grey profile.
Bytes RgbProfileLikeGrey(const Bytes& grey);
