#include "batch/resample/resampling_passes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "batch/resample/resampling_passes_eight_wide.h"

std::vector<float> SpreadWeights(const AxisWeights& weights)
{
    std::vector<float> spread(4 * weights.weights.size());
    for (size_t i = 0; i < weights.weights.size(); ++i)
        for (size_t c = 0; c < 4; ++c)
            spread[4 * i + c] = weights.weights[i];
    return spread;
}

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TOSKAVEL_RESAMPLE_SSE2 1
#endif

#ifdef TOSKAVEL_RESAMPLE_SSE2

// A pixel's four channels in one register: one multiply and add per tap.
void ResampleAcrossFourWide(const float* oldRow, const AxisWeights& weights,
                            const std::vector<float>& spread, float* newRow)
{
    const int taps = weights.taps;
    const float* w = spread.data();
    for (size_t i = 0; i < weights.first.size(); ++i, w += 4 * taps, newRow += 4) {
        const float* pixel = oldRow + 4 * static_cast<size_t>(weights.first[i]);
        __m128 sum0 = _mm_setzero_ps();
        __m128 sum1 = _mm_setzero_ps();
        int k = 0;
        for (; k + 2 <= taps; k += 2, pixel += 8) {
            sum0 = _mm_add_ps(sum0, _mm_mul_ps(_mm_loadu_ps(w + 4 * k), _mm_loadu_ps(pixel)));
            sum1 = _mm_add_ps(sum1,
                              _mm_mul_ps(_mm_loadu_ps(w + 4 * k + 4), _mm_loadu_ps(pixel + 4)));
        }
        if (k < taps)
            sum0 = _mm_add_ps(sum0, _mm_mul_ps(_mm_loadu_ps(w + 4 * k), _mm_loadu_ps(pixel)));
        _mm_storeu_ps(newRow, _mm_add_ps(sum0, sum1));
    }
}

int RoundedToNearest(float value)
{
    return _mm_cvtss_si32(_mm_set_ss(value));
}

// Four pixels from each sixteen bytes loaded while there are sixteen; each
// pixel's three bytes are shifted down, kept from the next pixel's, and
// widened to whole numbers and then floats.
void WidenColourBytes(const uint8_t* row, size_t width, float* pixel)
{
    const __m128i threeBytes = _mm_set_epi32(0, 0, 0, 0x00ffffff);
    const __m128i zero = _mm_setzero_si128();
    const auto widened = [&](__m128i bytes) {
        const __m128i words = _mm_unpacklo_epi8(_mm_and_si128(bytes, threeBytes), zero);
        return _mm_cvtepi32_ps(_mm_unpacklo_epi16(words, zero));
    };
    size_t x = 0;
    for (; 3 * x + 16 <= 3 * width; x += 4, row += 12, pixel += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row));
        _mm_storeu_ps(pixel, widened(bytes));
        _mm_storeu_ps(pixel + 4, widened(_mm_srli_si128(bytes, 3)));
        _mm_storeu_ps(pixel + 8, widened(_mm_srli_si128(bytes, 6)));
        _mm_storeu_ps(pixel + 12, widened(_mm_srli_si128(bytes, 9)));
    }
    for (; x < width; ++x, row += 3, pixel += 4)
        _mm_storeu_ps(pixel, _mm_setr_ps(row[0], row[1], row[2], 0.0f));
}

// Four pixels at a time, rounded in the same mode as RoundedToNearest;
// saturating packs then hold them within the range (rounding before
// holding gives the same bytes, as the range's ends are whole).
void PackToBytes(const float* pixel, size_t pixels, int channels, uint8_t* row)
{
    const size_t size = static_cast<size_t>(channels);
    alignas(16) uint8_t packed[16];
    for (size_t x = 0; x < pixels; x += 4, pixel += 16) {
        const size_t count = std::min<size_t>(4, pixels - x);
        // Only the pixels there are: the last group may be short.
        const auto rounded = [&](size_t i) {
            return i < count ? _mm_cvtps_epi32(_mm_loadu_ps(pixel + 4 * i)) : _mm_setzero_si128();
        };
        const __m128i low = _mm_packs_epi32(rounded(0), rounded(1));
        const __m128i high = _mm_packs_epi32(rounded(2), rounded(3));
        _mm_store_si128(reinterpret_cast<__m128i*>(packed), _mm_packus_epi16(low, high));
        for (size_t i = 0; i < count; ++i, row += size)
            std::memcpy(row, packed + 4 * i, size);
    }
}

void AddDownFourWide(const float* row, float weight, size_t floats, float* sum)
{
    const __m128 w = _mm_set1_ps(weight);
    size_t x = 0;
    for (; x + 8 <= floats; x += 8) {
        _mm_storeu_ps(sum + x,
                      _mm_add_ps(_mm_loadu_ps(sum + x), _mm_mul_ps(w, _mm_loadu_ps(row + x))));
        _mm_storeu_ps(sum + x + 4, _mm_add_ps(_mm_loadu_ps(sum + x + 4),
                                              _mm_mul_ps(w, _mm_loadu_ps(row + x + 4))));
    }
    for (; x < floats; x += 4)
        _mm_storeu_ps(sum + x,
                      _mm_add_ps(_mm_loadu_ps(sum + x), _mm_mul_ps(w, _mm_loadu_ps(row + x))));
}

#else

void ResampleAcrossFourWide(const float* oldRow, const AxisWeights& weights,
                            const std::vector<float>& spread, float* newRow)
{
    const int taps = weights.taps;
    const float* w = spread.data();
    for (size_t i = 0; i < weights.first.size(); ++i, w += 4 * taps, newRow += 4) {
        const float* pixel = oldRow + 4 * static_cast<size_t>(weights.first[i]);
        float sum[4] = {};
        for (int k = 0; k < taps; ++k, pixel += 4)
            for (int c = 0; c < 4; ++c)
                sum[c] += w[4 * k + c] * pixel[c];
        for (int c = 0; c < 4; ++c)
            newRow[c] = sum[c];
    }
}

int RoundedToNearest(float value)
{
    return static_cast<int>(std::lrint(value));
}

void WidenColourBytes(const uint8_t* row, size_t width, float* pixel)
{
    for (size_t x = 0; x < width; ++x, row += 3, pixel += 4) {
        for (int c = 0; c < 3; ++c)
            pixel[c] = row[c];
        pixel[3] = 0;
    }
}

void PackToBytes(const float* pixel, size_t pixels, int channels, uint8_t* row)
{
    for (size_t x = 0; x < pixels; ++x, pixel += 4)
        for (int c = 0; c < channels; ++c)
            *row++ = static_cast<uint8_t>(
                RoundedToNearest(std::min(255.0f, std::max(0.0f, pixel[c]))));
}

void AddDownFourWide(const float* row, float weight, size_t floats, float* sum)
{
    for (size_t x = 0; x < floats; ++x)
        sum[x] += weight * row[x];
}

#endif

void ResampleAcross(const float* oldRow, const AxisWeights& weights,
                    const std::vector<float>& spread, float* newRow)
{
#ifdef TOSKAVEL_EIGHT_WIDE_PASSES
    if (EightWidePassesRun())
        return ResampleAcrossEightWide(oldRow, weights, spread, newRow);
#endif
    ResampleAcrossFourWide(oldRow, weights, spread, newRow);
}

void AddDown(const float* row, float weight, size_t floats, float* sum)
{
#ifdef TOSKAVEL_EIGHT_WIDE_PASSES
    if (EightWidePassesRun())
        return AddDownEightWide(row, weight, floats, sum);
#endif
    AddDownFourWide(row, weight, floats, sum);
}
