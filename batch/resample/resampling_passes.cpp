#include "batch/resample/resampling_passes.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TOSKAVEL_RESAMPLE_SSE2 1
#endif

#ifdef TOSKAVEL_RESAMPLE_SSE2

// A pixel's four channels in one register: one multiply and add per tap.
void ResampleAcross(const float* oldRow, const AxisWeights& weights, float* newRow)
{
    const int taps = weights.taps;
    const float* w = weights.weights.data();
    for (size_t i = 0; i < weights.first.size(); ++i, w += taps, newRow += 4) {
        const float* pixel = oldRow + 4 * static_cast<size_t>(weights.first[i]);
        __m128 sum0 = _mm_setzero_ps();
        __m128 sum1 = _mm_setzero_ps();
        int k = 0;
        for (; k + 2 <= taps; k += 2, pixel += 8) {
            sum0 = _mm_add_ps(sum0, _mm_mul_ps(_mm_set1_ps(w[k]), _mm_loadu_ps(pixel)));
            sum1 = _mm_add_ps(sum1, _mm_mul_ps(_mm_set1_ps(w[k + 1]), _mm_loadu_ps(pixel + 4)));
        }
        if (k < taps)
            sum0 = _mm_add_ps(sum0, _mm_mul_ps(_mm_set1_ps(w[k]), _mm_loadu_ps(pixel)));
        _mm_storeu_ps(newRow, _mm_add_ps(sum0, sum1));
    }
}

// Sixteen floats at a time summed over all the rows in registers, stored
// once.
void ResampleDown(const float* const* rows, const float* weights, int taps, size_t floats,
                  float* newRow)
{
    size_t x = 0;
    for (; x + 16 <= floats; x += 16) {
        __m128 sum[4] = {_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps(),
                         _mm_setzero_ps()};
        for (int k = 0; k < taps; ++k) {
            const __m128 w = _mm_set1_ps(weights[k]);
            const float* row = rows[k] + x;
            for (int j = 0; j < 4; ++j)
                sum[j] = _mm_add_ps(sum[j], _mm_mul_ps(w, _mm_loadu_ps(row + 4 * j)));
        }
        for (int j = 0; j < 4; ++j)
            _mm_storeu_ps(newRow + x + 4 * j, sum[j]);
    }
    for (; x < floats; x += 4) {
        __m128 sum = _mm_setzero_ps();
        for (int k = 0; k < taps; ++k)
            sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(weights[k]), _mm_loadu_ps(rows[k] + x)));
        _mm_storeu_ps(newRow + x, sum);
    }
}

#else

void ResampleAcross(const float* oldRow, const AxisWeights& weights, float* newRow)
{
    const int taps = weights.taps;
    const float* w = weights.weights.data();
    for (size_t i = 0; i < weights.first.size(); ++i, w += taps, newRow += 4) {
        const float* pixel = oldRow + 4 * static_cast<size_t>(weights.first[i]);
        float sum[4] = {};
        for (int k = 0; k < taps; ++k, pixel += 4)
            for (int c = 0; c < 4; ++c)
                sum[c] += w[k] * pixel[c];
        for (int c = 0; c < 4; ++c)
            newRow[c] = sum[c];
    }
}

void ResampleDown(const float* const* rows, const float* weights, int taps, size_t floats,
                  float* newRow)
{
    for (size_t x = 0; x < floats; ++x) {
        float sum = 0;
        for (int k = 0; k < taps; ++k)
            sum += weights[k] * rows[k][x];
        newRow[x] = sum;
    }
}

#endif
