/*
 * Decides how a copy states its colours and converts its pixels where it cannot. ColoursOfSource
 * gathers what the source says into one SourceColours, PlanCopyColours weighs that against what
 * the output format can carry, and ConvertColours changes the pixels as planned. The plan is then
 * applied in two steps around the encoding: DescribeColours sets options on the image before it,
 * WriteColourChunks edits the encoded bytes after it.
 */
#include "batch/pipeline/copy_colours.h"

#include <wx/intl.h>

#include "batch/formats/colour/cicp_option.h"
#include "batch/formats/colour/colour_conversion.h"
#include "batch/formats/colour/colour_profiles.h"
#include "batch/formats/colour/tone_mapping.h"
#include "batch/formats/format_table.h"

namespace {

constexpr int kSrgbPrimaries = 1;   // BT.709's, which sRGB shares
constexpr int kSrgbTransfer = 13;
constexpr int kBt601Matrix = 6;  // what JPEG's YCbCr is too

uint32_t BigEndian32(const unsigned char* at)
{
    // Widened to unsigned before shifting, as a byte of 128 or more shifted by 24 would not fit a
    // signed int. The bytes 00 00 B1 8F give 45455.
    return uint32_t{at[0]} << 24 | uint32_t{at[1]} << 16 | uint32_t{at[2]} << 8 | at[3];
}

// PNG stores gamma and chromaticities as 100000 times their value.
double PngFixed(const Bytes& data, size_t index)
{
    // `index` counts 32-bit numbers, not bytes: index 2 starts at byte 8. A stored 45455 becomes
    // 0.45455.
    return BigEndian32(data.data() + 4 * index) / 100000.0;
}

// The result points into `chunks` and is good only while that vector lives unchanged; null when
// there is no such chunk.
const PngChunk* FindChunk(const std::vector<PngChunk>& chunks, const char* type)
{
    for (const PngChunk& chunk : chunks)
        if (chunk.type == type)
            return &chunk;
    return nullptr;
}

// A PNG's gAMA (and cHRM), which count only without sRGB and iCCP.
std::vector<PngChunk> GammaChunks(const Bytes& file)
{
    const std::vector<PngChunk> chunks = PngChunksBeforeData(file);
    const PngChunk* gamma = FindChunk(chunks, "gAMA");
    if (FindChunk(chunks, "sRGB") || FindChunk(chunks, "iCCP") || !gamma ||
        gamma->data.size() != 4 || BigEndian32(gamma->data.data()) == 0)
        return {};
    // gAMA goes first and cHRM second; ProfileFromGammaChunks finds them by position.
    std::vector<PngChunk> kept{*gamma};
    const PngChunk* primaries = FindChunk(chunks, "cHRM");
    // Eight numbers of four bytes: x and y for white, red, green and blue. At any other length
    // cHRM is dropped and gAMA kept alone.
    if (primaries && primaries->data.size() == 32)
        kept.push_back(*primaries);
    return kept;
}

// Needs at least the gAMA chunk, so callers check that the list is not empty. A second entry is
// the cHRM; without it no primaries are passed on.
Bytes ProfileFromGammaChunks(const std::vector<PngChunk>& chunks)
{
    std::optional<Chromaticities> primaries;
    if (chunks.size() > 1) {
        const Bytes& xy = chunks[1].data;
        primaries = Chromaticities{PngFixed(xy, 0), PngFixed(xy, 1), PngFixed(xy, 2),
                                   PngFixed(xy, 3), PngFixed(xy, 4), PngFixed(xy, 5),
                                   PngFixed(xy, 6), PngFixed(xy, 7)};
    }
    return ProfileFromGamma(PngFixed(chunks[0].data, 0), primaries);
}

bool IsSrgbCicp(const ColourDescription& colour)
{
    // Matrix and range are not compared: they matter for turning YCbCr into RGB, and the decoded
    // pixels are RGB already.
    return colour.primaries == kSrgbPrimaries && colour.transfer == kSrgbTransfer;
}

ColourConversion ProfileToSrgb(const Bytes& icc)
{
    ColourConversion conversion;
    conversion.kind = ColourConversion::Kind::ProfileToSrgb;
    conversion.from = icc;
    return conversion;
}

}  // namespace

// The file's own profile wins over a profile made from its numbers, and that over one made from
// gamma. `cicp` and `gamma` are filled in whichever wins, so PlanCopyColours can still pass them
// on as stated. Grey is tested before sRGB, so a monochrome file with sRGB numbers still gets a
// grey profile.
SourceColours ColoursOfSource(const Bytes& file, const wxImage& first, const Bytes& icc,
                              bool grey)
{
    SourceColours colours;
    colours.cicp = GetCicpOption(first);
    colours.gamma = GammaChunks(file);
    if (!icc.empty()) {
        colours.icc = icc;
        colours.ownProfile = true;
    } else if (colours.cicp && grey) {
        colours.icc = GreyProfileFromCicp(*colours.cicp);
    } else if (colours.cicp && !IsSrgbCicp(*colours.cicp)) {
        colours.icc = ProfileFromCicp(*colours.cicp);
    } else if (!colours.gamma.empty()) {
        colours.icc = ProfileFromGammaChunks(colours.gamma);
    }
    return colours;
}

CopyColours PlanCopyColours(const SourceColours& source, wxBitmapType outputType, bool toSrgb,
                            std::vector<wxString>& warnings)
{
    const ColourCarriers carriers = TraitsOf(outputType).colours;
    CopyColours copy;
    const ColourDescription srgbNumbers{kSrgbPrimaries, kSrgbTransfer, kBt601Matrix, true};
    // A high dynamic range is kept by the formats that state it, else mapped
    // to standard range.
    if (source.cicp && IsHdr(*source.cicp) && !source.ownProfile) {
        // Pixels stay as they are and the source's numbers describe them, so no profile is added.
        if ((carriers & kCicpColours) && !toSrgb) {
            copy.cicp = source.cicp;
            return copy;
        }
        copy.conversion.kind = ColourConversion::Kind::ToneMapToSrgb;
        copy.conversion.hdr = *source.cicp;
        // No warning when sRGB was asked for, since the mapping is then what the user wanted.
        if (!toSrgb)
            warnings.push_back(_("its high dynamic range was mapped to a standard one, as its "
                                 "format cannot hold it"));
        if (carriers & kCicpColours)
            copy.cicp = srgbNumbers;
        return copy;
    }
    Bytes icc = source.icc;
    switch (SpaceOf(icc)) {
    case ProfileSpace::Cmyk:
        // Its decoder made the pixels RGB: the profile fits them no more.
        icc.clear();
        break;
    // Unless the copy is written grey, its pixels have three channels, which a grey profile cannot
    // describe.
    case ProfileSpace::Grey:
        // Decoded to RGB; kept grey only where the copy is written grey.
        if (!(carriers & kGreyWithProfile) || toSrgb)
            icc = RgbProfileLikeGrey(icc);
        break;
    default:
        break;
    }
    // Asked only where the pixels may be converted: it takes a conversion of
    // its own.
    const auto beyondSrgb = [&icc] {
        // Captures `icc` by reference and runs only when called, so it sees the profile as the
        // switch above left it.
        return SpaceOf(icc) == ProfileSpace::Rgb && !ActsAsSrgb(icc);
    };
    // The copy leaves here without a profile: its pixels are converted, or already act as sRGB and
    // stay as they are.
    if (toSrgb) {
        if (beyondSrgb())
            copy.conversion = ProfileToSrgb(icc);
        // Numbers cost nothing, and say sRGB where "unspecified" is the default.
        if (carriers & kCicpColours)
            copy.cicp = srgbNumbers;
        return copy;
    }
    // The source's own statement is preferred, numbers before PNG chunks, and a profile comes
    // next. For a PNG with gAMA, a format with kGammaColours gets the chunks themselves, one with
    // only kIccColours the profile made from them.
    if ((carriers & kCicpColours) && source.cicp && !source.ownProfile) {
        copy.cicp = source.cicp;
    } else if ((carriers & kGammaColours) && !source.gamma.empty()) {
        copy.pngChunks = source.gamma;
    } else if (carriers & kIccColours) {
        copy.icc = icc;
    } else if (beyondSrgb()) {
        // Reached only where the format can carry none of these; a source that acts as sRGB gets
        // neither conversion nor warning.
        copy.conversion = ProfileToSrgb(icc);
        warnings.push_back(
            _("its colours were converted to sRGB, as its format cannot describe them"));
    }
    return copy;
}

void ConvertColours(const ColourConversion& conversion, std::vector<wxImage>& images)
{
    if (conversion.kind == ColourConversion::Kind::None)
        return;
    for (wxImage& image : images) {
        // Copies of a wxImage share their pixels and GetData does not separate them, so writing in
        // place without this would change the decoded source.
        image = image.Copy();
        // Widened before multiplying: 50000 by 50000 is 2500000000, too much for a 32-bit int.
        const size_t pixels = static_cast<size_t>(image.GetWidth()) * image.GetHeight();
        if (conversion.kind == ColourConversion::Kind::ProfileToSrgb)
            ConvertRgbToSrgb(image.GetData(), pixels, conversion.from);
        else
            ToneMapToSrgb(image.GetData(), pixels, conversion.hdr);
    }
}

CopyColours ColoursForCopy(const SourceColours& source, wxBitmapType outputType, bool toSrgb,
                           std::vector<wxImage>& images, std::vector<wxString>& warnings)
{
    CopyColours copy = PlanCopyColours(source, outputType, toSrgb, warnings);
    // Runs after planning, which looks only at descriptions and never at pixels.
    ConvertColours(copy.conversion, images);
    return copy;
}

void DescribeColours(const CopyColours& colours, wxImage& first)
{
    if (colours.cicp)
        SetCicpOption(first, *colours.cicp);
}

// Needs the finished file. PlanCopyColours fills pngChunks only for formats with kGammaColours, so
// other files pass through unchanged.
void WriteColourChunks(const CopyColours& colours, Bytes& encoded)
{
    if (!colours.pngChunks.empty())
        InsertPngChunks(encoded, colours.pngChunks);
}
