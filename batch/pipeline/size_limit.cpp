#include "batch/pipeline/size_limit.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include <wx/intl.h>

#include "batch/formats/image_options.h"
#include "batch/formats/quality_scale.h"

namespace {

// Lossy encoders divide by steps that shrink towards the top of the quality
// scale, about as 101 - quality does, and the logarithm of a photo's file
// size grows about in proportion to the logarithm of that.
double Scale(int quality)
{
    return -std::log(101.0 - quality);
}

double QualityAt(double scale)
{
    return 101.0 - std::exp(-scale);
}

// How much the logarithm of the size grows per unit of Scale for a typical
// photo near the top of the scale, where searches start (JPEG photos grow by
// 0.6 to 0.9 there); only the first prediction relies on it.
constexpr double kTypicalGrowth = 0.7;

// A file size as people read it, in kilobytes of 1000 bytes, rounded up.
wxString Kilobytes(long long bytes)
{
    return wxString::Format("%lld KB", (bytes + 999) / 1000);
}

class Search {
public:
    Search(long long maxBytes, int topQuality, const QualityEncoder& encode,
           SizeLimitedFile& result)
        : m_maxBytes(maxBytes), m_encode(encode), m_result(result), m_tooLarge(topQuality + 1)
    {
    }

    bool Probe(int quality)
    {
        Bytes bytes;
        ++m_result.encodes;
        if (!m_encode(quality, bytes))
            return false;
        const long long size = static_cast<long long>(bytes.size());
        m_sizes[quality] = size;
        const bool fits = size <= m_maxBytes;
        m_streak = m_sizes.size() > 1 && fits == m_lastFitted ? m_streak + 1 : 1;
        m_lastFitted = fits;
        if (fits) {
            if (quality > m_fitting) {
                m_fitting = quality;
                Keep(quality, std::move(bytes), true);
            }
        } else {
            m_tooLarge = std::min(m_tooLarge, quality);
            if (m_fitting == 0 && quality == m_tooLarge)
                Keep(quality, std::move(bytes), false);  // the smallest so far
        }
        return true;
    }

    bool Done() const
    {
        return m_fitting > 0 ? m_tooLarge - m_fitting <= 2 : m_tooLarge <= 1;
    }

    // Where the size would reach the limit, on the line (in logarithms of
    // the size against Scale) through the two known sizes closest together
    // around it, or along the typical growth from the one size known so far.
    double Crossing() const
    {
        // Candidate pairs: the two highest that fit, the two lowest too
        // large, and the highest that fits with the lowest too large.
        std::vector<std::pair<int, int>> pairs;
        const auto fitting = m_sizes.find(m_fitting);
        const auto tooLarge = m_sizes.find(m_tooLarge);
        if (fitting != m_sizes.end() && fitting != m_sizes.begin())
            pairs.emplace_back(std::prev(fitting)->first, m_fitting);
        if (tooLarge != m_sizes.end() && std::next(tooLarge) != m_sizes.end())
            pairs.emplace_back(m_tooLarge, std::next(tooLarge)->first);
        if (fitting != m_sizes.end() && tooLarge != m_sizes.end())
            pairs.emplace_back(m_fitting, m_tooLarge);
        const auto nearest = std::min_element(pairs.begin(), pairs.end(), [](auto a, auto b) {
            return a.second - a.first < b.second - b.first;
        });
        double growth = kTypicalGrowth;
        if (nearest != pairs.end())
            growth = (LogSize(nearest->second) - LogSize(nearest->first)) /
                     (Scale(nearest->second) - Scale(nearest->first));
        if (!(growth > 1e-3))
            growth = kTypicalGrowth;
        const double target = std::log(static_cast<double>(m_maxBytes));
        const int from = fitting != m_sizes.end() ? m_fitting : m_tooLarge;
        return QualityAt(Scale(from) + (target - LogSize(from)) / growth);
    }

    int NextQuality() const
    {
        // The prediction keeps missing on one side: halve the range instead.
        if (m_streak >= 4)
            return std::clamp((m_fitting + m_tooLarge) / 2, m_fitting + 1, m_tooLarge - 1);
        // A flat or odd size curve can predict far off the scale (or
        // nothing at all): then it only says which end to go to.
        const double predicted = Crossing();
        const double onScale = std::isnan(predicted) ? 0.0 : std::clamp(predicted, -1.0, 101.0);
        // A step below the quality nearest the crossing: it most likely
        // fits, and the one two steps up, tried next, most likely does not.
        const int stepBelow = static_cast<int>(std::lround(onScale)) - 1;
        int quality;
        if (m_fitting == 0) {
            // From the top, at most halfway down, where the typical growth
            // is a guess.
            quality = stepBelow;
            if (m_sizes.size() == 1)
                quality = std::max(quality, m_tooLarge / 2);
        } else {
            // At least two above the highest that fits (if that is too
            // large, the search is over) and, in a wide range, two below the
            // lowest too large (if that fits, it is over too).
            quality = std::max(stepBelow, m_fitting + 2);
            if (m_tooLarge - m_fitting >= 5)
                quality = std::min(quality, m_tooLarge - 2);
        }
        return std::clamp(quality, m_fitting + 1, m_tooLarge - 1);
    }

private:
    double LogSize(int quality) const
    {
        return std::log(static_cast<double>(std::max(1LL, m_sizes.at(quality))));
    }

    void Keep(int quality, Bytes bytes, bool fits)
    {
        m_result.bytes = std::move(bytes);
        m_result.quality = quality;
        m_result.fits = fits;
    }

    long long m_maxBytes;
    const QualityEncoder& m_encode;
    SizeLimitedFile& m_result;
    std::map<int, long long> m_sizes;  // by quality
    int m_fitting = 0;                 // the highest quality found to fit; 0: none yet
    int m_tooLarge;                    // the lowest quality found too large, or above the top
    bool m_lastFitted = false;         // whether the last encode fitted
    int m_streak = 0;                  // how many encodes in a row ended so
};

}  // namespace

bool EncodeWithinSize(long long maxBytes, int topQuality, const QualityEncoder& encode,
                      SizeLimitedFile& result)
{
    result = SizeLimitedFile();
    const int top = std::clamp(topQuality, 1, 100);
    Search search(maxBytes, top, encode, result);
    if (!search.Probe(top))
        return false;
    while (!search.Done())
        if (!search.Probe(search.NextQuality()))
            return false;
    return true;
}

bool EncodeWithinLimit(std::vector<wxImage>& images, wxBitmapType type, int topQuality,
                       long long maxBytes, const std::function<bool(Bytes&)>& encode,
                       Bytes& encoded, int& quality, std::vector<wxString>& warnings)
{
    quality = 0;
    const auto tooLarge = [maxBytes](const Bytes& bytes) {
        return static_cast<long long>(bytes.size()) > maxBytes;
    };
    if (!HasQualityScale(type)) {
        if (!encode(encoded))
            return false;
        if (tooLarge(encoded))
            warnings.push_back(wxString::Format(
                _("it is %s, more than the %s asked for: its format has no quality to lower"),
                Kilobytes(encoded.size()), Kilobytes(maxBytes)));
        return true;
    }
    wxImage& first = images.front();
    if (first.GetOptionInt(kImageOptionLossless) == 1) {
        if (!encode(encoded))
            return false;
        if (!tooLarge(encoded))
            return true;
        for (wxImage& image : images)
            image.SetOption(kImageOptionLossless, 0);
    }
    SizeLimitedFile file;
    const QualityEncoder atQuality = [&](int quality, Bytes& bytes) {
        first.SetOption(wxIMAGE_OPTION_QUALITY, quality);
        return encode(bytes);
    };
    if (!EncodeWithinSize(maxBytes, topQuality, atQuality, file))
        return false;
    encoded = std::move(file.bytes);
    quality = file.quality;
    if (!file.fits)
        warnings.push_back(
            wxString::Format(_("it is %s even at the lowest quality, more than the %s asked for"),
                             Kilobytes(encoded.size()), Kilobytes(maxBytes)));
    return true;
}
