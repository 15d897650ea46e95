#include "batch/resample/resampling_passes.h"

#include <cmath>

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
