#include "batch/resample/resampling_passes_eight_wide.h"

#ifdef TOSKAVEL_EIGHT_WIDE_PASSES

#include <immintrin.h>

bool EightWidePassesRun()
{
    static const bool run = __builtin_cpu_supports("avx");
    return run;
}

// The low half sums the even taps and the high half the odd ones, as the
// four-wide pass's two sums do, and the odd last tap joins the even ones.
__attribute__((target("avx"))) void ResampleAcrossEightWide(const float* oldRow,
                                                            const AxisWeights& weights,
                                                            const std::vector<float>& spread,
                                                            float* newRow)
{
    const int taps = weights.taps;
    const float* w = spread.data();
    for (size_t i = 0; i < weights.first.size(); ++i, w += 4 * taps, newRow += 4) {
        const float* pixel = oldRow + 4 * static_cast<size_t>(weights.first[i]);
        __m256 sums = _mm256_setzero_ps();
        int k = 0;
        for (; k + 2 <= taps; k += 2, pixel += 8)
            sums = _mm256_add_ps(sums,
                                 _mm256_mul_ps(_mm256_loadu_ps(w + 4 * k), _mm256_loadu_ps(pixel)));
        __m128 even = _mm256_castps256_ps128(sums);
        if (k < taps)
            even = _mm_add_ps(even, _mm_mul_ps(_mm_loadu_ps(w + 4 * k), _mm_loadu_ps(pixel)));
        _mm_storeu_ps(newRow, _mm_add_ps(even, _mm256_extractf128_ps(sums, 1)));
    }
}

__attribute__((target("avx"))) void AddDownEightWide(const float* row, float weight,
                                                     size_t floats, float* sum)
{
    const __m256 w = _mm256_set1_ps(weight);
    size_t x = 0;
    for (; x + 8 <= floats; x += 8)
        _mm256_storeu_ps(sum + x, _mm256_add_ps(_mm256_loadu_ps(sum + x),
                                                _mm256_mul_ps(w, _mm256_loadu_ps(row + x))));
    if (x < floats)
        _mm_storeu_ps(sum + x, _mm_add_ps(_mm_loadu_ps(sum + x),
                                          _mm_mul_ps(_mm256_castps256_ps128(w),
                                                     _mm_loadu_ps(row + x))));
}

#endif
