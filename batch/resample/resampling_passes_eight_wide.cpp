/*
 * Repeats the four-wide passes with AVX registers of eight floats, keeping their order of
 * additions. Each pass is compiled for AVX on its own through the target attribute, so the rest of
 * the program need not require it; EightWidePassesRun must therefore be asked before a pass is
 * called. Across, the two halves of a register carry the even and the odd taps and are added at
 * the end; down, a register just covers more of the row. Loads and stores are unaligned, so
 * buffers may begin at any float.
 */
#include "batch/resample/resampling_passes_eight_wide.h"

#include "batch/resample/resampling_passes.h"

#ifdef TOSKAVEL_EIGHT_WIDE_PASSES

#include <immintrin.h>

bool EightWidePassesRun()
{
    // Looked up on the first call and kept; C++ runs the initialisation of a local static once
    // even if several threads arrive together.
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
        // The weights lie four times over, so one load of eight gives tap k's in the low half and
        // tap k + 1's in the high half, matching two neighbouring pixels of four floats.
        for (; k + 2 <= taps; k += 2, pixel += 8)
            sums = _mm256_add_ps(sums,
                                 _mm256_mul_ps(_mm256_loadu_ps(w + 4 * k), _mm256_loadu_ps(pixel)));
        __m128 even = _mm256_castps256_ps128(sums);
        if (k < taps)
            even = _mm_add_ps(even, _mm_mul_ps(_mm_loadu_ps(w + 4 * k), _mm_loadu_ps(pixel)));
        _mm_storeu_ps(newRow, _mm_add_ps(even, _mm256_extractf128_ps(sums, 1)));
    }
}

// Two old pixels, three floats apart, to a register.
__attribute__((target("avx"))) void ResampleAcrossPackedEightWide(
    const float* oldRow, const AxisWeights& weights, const std::vector<float>& spread,
    float* newRow)
{
    const int taps = weights.taps;
    const float* w = spread.data();
    for (size_t i = 0; i < weights.first.size(); ++i, w += 4 * taps, newRow += 4) {
        const float* pixel = oldRow + 3 * static_cast<size_t>(weights.first[i]);
        __m256 sums = _mm256_setzero_ps();
        int k = 0;
        // Four taps a turn, added in the order of two.
        for (; k + 4 <= taps; k += 4, pixel += 12) {
            // The high half is the first argument of _mm256_loadu2_m128, so pixel + 3 meets the
            // weights of tap k + 1. A plain load of eight floats would not do, as the second pixel
            // begins at float 3, not 4.
            sums = _mm256_add_ps(sums, _mm256_mul_ps(_mm256_loadu_ps(w + 4 * k),
                                                     _mm256_loadu2_m128(pixel + 3, pixel)));
            sums = _mm256_add_ps(sums, _mm256_mul_ps(_mm256_loadu_ps(w + 4 * k + 8),
                                                     _mm256_loadu2_m128(pixel + 9, pixel + 6)));
        }
        // With 7 taps, the loop above takes 0 to 3, this one 4 and 5, and tap 6 is added alone
        // below to the even half.
        for (; k + 2 <= taps; k += 2, pixel += 6)
            sums = _mm256_add_ps(sums, _mm256_mul_ps(_mm256_loadu_ps(w + 4 * k),
                                                     _mm256_loadu2_m128(pixel + 3, pixel)));
        __m128 even = _mm256_castps256_ps128(sums);
        if (k < taps)
            even = _mm_add_ps(even, _mm_mul_ps(_mm_loadu_ps(w + 4 * k), _mm_loadu_ps(pixel)));
        _mm_storeu_ps(newRow, _mm_add_ps(even, _mm256_extractf128_ps(sums, 1)));
    }
}

__attribute__((target("avx"))) void ResampleDownEightWide(const float* const* rows,
                                                          const float* weights, int taps,
                                                          size_t floats, float* newRow)
{
    static_assert(kDownFloatsAtOnce == 32, "four sums of eight");
    // Each float of the row has a sum of its own, so a wider register does not change the order in
    // which its taps are added.
    for (size_t x = 0; x < floats; x += kDownFloatsAtOnce) {
        __m256 s0 = _mm256_setzero_ps(), s1 = s0, s2 = s0, s3 = s0;
        for (int k = 0; k < taps; ++k) {
            const __m256 w = _mm256_set1_ps(weights[k]);
            const float* row = rows[k] + x;
            s0 = _mm256_add_ps(s0, _mm256_mul_ps(w, _mm256_loadu_ps(row)));
            s1 = _mm256_add_ps(s1, _mm256_mul_ps(w, _mm256_loadu_ps(row + 8)));
            s2 = _mm256_add_ps(s2, _mm256_mul_ps(w, _mm256_loadu_ps(row + 16)));
            s3 = _mm256_add_ps(s3, _mm256_mul_ps(w, _mm256_loadu_ps(row + 24)));
        }
        float* to = newRow + x;
        _mm256_storeu_ps(to, s0);
        _mm256_storeu_ps(to + 8, s1);
        _mm256_storeu_ps(to + 16, s2);
        _mm256_storeu_ps(to + 24, s3);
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
    // `floats` is a multiple of four, so at most four remain, as with 12 = 8 + 4; the low half of
    // `w` serves for them.
    if (x < floats)
        _mm_storeu_ps(sum + x, _mm_add_ps(_mm_loadu_ps(sum + x),
                                          _mm_mul_ps(_mm256_castps256_ps128(w),
                                                     _mm_loadu_ps(row + x))));
}

#endif
