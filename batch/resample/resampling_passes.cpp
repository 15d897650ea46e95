/*
 * Does the arithmetic of a separable resampler on rows of floats: widening samples, summing
 * weighted pixels along a row or weighted rows down a column, and rounding the result back to
 * bytes. The loops come in an SSE2 and a plain C++ form, chosen by the preprocessor. The
 * dispatchers at the end ask EightWidePassesRun at run time and hand over to the AVX passes where
 * those are built. Nothing is kept between calls; the caller owns the buffers and must leave room
 * for the whole registers read and written.
 */
#include "batch/resample/resampling_passes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "batch/resample/resampling_passes_eight_wide.h"

std::vector<float> SpreadWeights(const AxisWeights& weights)
{
    // Tap k of new pixel i ends up at float 4 * (i * taps + k), so the passes across move 4 * taps
    // floats on for each new pixel. Weights 0.25 and 0.75 become 0.25 four times, then 0.75 four
    // times.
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

namespace {

// A pixel's four channels in one register: one multiply and add per tap;
// each old pixel `kFloatsAPixel` floats on from the last (3 where rows are
// packed, the fourth float read then being the next pixel's, weighed for
// nothing that is kept).
template <size_t kFloatsAPixel>
void AcrossFourWide(const float* oldRow, const AxisWeights& weights,
                    const std::vector<float>& spread, float* newRow)
{
    const int taps = weights.taps;
    const float* w = spread.data();
    for (size_t i = 0; i < weights.first.size(); ++i, w += 4 * taps, newRow += 4) {
        const float* pixel = oldRow + kFloatsAPixel * static_cast<size_t>(weights.first[i]);
        __m128 sum0 = _mm_setzero_ps();
        __m128 sum1 = _mm_setzero_ps();
        int k = 0;
        // Even taps gather in sum0 and odd ones in sum1; with 5 taps, two turns take 0 to 3 and
        // leave tap 4. The eight-wide pass splits its sums the same way, and as float addition
        // depends on order, changing it here alone would make the two differ in their last bits.
        for (; k + 2 <= taps; k += 2, pixel += 2 * kFloatsAPixel) {
            sum0 = _mm_add_ps(sum0, _mm_mul_ps(_mm_loadu_ps(w + 4 * k), _mm_loadu_ps(pixel)));
            sum1 = _mm_add_ps(sum1, _mm_mul_ps(_mm_loadu_ps(w + 4 * k + 4),
                                               _mm_loadu_ps(pixel + kFloatsAPixel)));
        }
        if (k < taps)
            sum0 = _mm_add_ps(sum0, _mm_mul_ps(_mm_loadu_ps(w + 4 * k), _mm_loadu_ps(pixel)));
        _mm_storeu_ps(newRow, _mm_add_ps(sum0, sum1));
    }
}

}  // namespace

// Eight registers of sums at a time (named, so that they stay registers),
// so that each row's weight, spread once, serves 32 floats.
void ResampleDownFourWide(const float* const* rows, const float* weights, int taps,
                          size_t floats, float* newRow)
{
    static_assert(kDownFloatsAtOnce == 32, "eight sums of four");
    // The step is a whole block even at the end: 40 floats take turns at x = 0 and x = 32, which
    // read and write 64 floats in all. Rows and newRow need that room.
    for (size_t x = 0; x < floats; x += kDownFloatsAtOnce) {
        __m128 s0 = _mm_setzero_ps(), s1 = s0, s2 = s0, s3 = s0, s4 = s0, s5 = s0, s6 = s0,
               s7 = s0;
        for (int k = 0; k < taps; ++k) {
            const __m128 w = _mm_set1_ps(weights[k]);
            const float* row = rows[k] + x;
            s0 = _mm_add_ps(s0, _mm_mul_ps(w, _mm_loadu_ps(row)));
            s1 = _mm_add_ps(s1, _mm_mul_ps(w, _mm_loadu_ps(row + 4)));
            s2 = _mm_add_ps(s2, _mm_mul_ps(w, _mm_loadu_ps(row + 8)));
            s3 = _mm_add_ps(s3, _mm_mul_ps(w, _mm_loadu_ps(row + 12)));
            s4 = _mm_add_ps(s4, _mm_mul_ps(w, _mm_loadu_ps(row + 16)));
            s5 = _mm_add_ps(s5, _mm_mul_ps(w, _mm_loadu_ps(row + 20)));
            s6 = _mm_add_ps(s6, _mm_mul_ps(w, _mm_loadu_ps(row + 24)));
            s7 = _mm_add_ps(s7, _mm_mul_ps(w, _mm_loadu_ps(row + 28)));
        }
        float* to = newRow + x;
        _mm_storeu_ps(to, s0);
        _mm_storeu_ps(to + 4, s1);
        _mm_storeu_ps(to + 8, s2);
        _mm_storeu_ps(to + 12, s3);
        _mm_storeu_ps(to + 16, s4);
        _mm_storeu_ps(to + 20, s5);
        _mm_storeu_ps(to + 24, s6);
        _mm_storeu_ps(to + 28, s7);
    }
}

// Sixteen bytes at a time, widened to words, whole numbers and floats.
void WidenBytes(const uint8_t* bytes, size_t count, float* floats)
{
    const __m128i zero = _mm_setzero_si128();
    size_t x = 0;
    for (; x + 16 <= count; x += 16) {
        const __m128i all = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + x));
        // Interleaving with zero puts a zero byte above each sample, which widens it unsigned: 200
        // stays 200 and does not turn negative. Low halves come before high ones to keep the
        // samples in order.
        const __m128i low = _mm_unpacklo_epi8(all, zero);
        const __m128i high = _mm_unpackhi_epi8(all, zero);
        _mm_storeu_ps(floats + x, _mm_cvtepi32_ps(_mm_unpacklo_epi16(low, zero)));
        _mm_storeu_ps(floats + x + 4, _mm_cvtepi32_ps(_mm_unpackhi_epi16(low, zero)));
        _mm_storeu_ps(floats + x + 8, _mm_cvtepi32_ps(_mm_unpacklo_epi16(high, zero)));
        _mm_storeu_ps(floats + x + 12, _mm_cvtepi32_ps(_mm_unpackhi_epi16(high, zero)));
    }
    // Up to 15 bytes are left over, taken singly so that nothing past `count` is read.
    for (; x < count; ++x)
        floats[x] = bytes[x];
}

int RoundedToNearest(float value)
{
    // This conversion follows the processor's current rounding mode, by default to nearest with
    // halves to even: 2.5 gives 2 and 3.5 gives 4. A cast to int would cut the fraction off
    // instead.
    return _mm_cvtss_si32(_mm_set_ss(value));
}

// Four pixels from each sixteen bytes loaded while there are sixteen; each
// pixel's three bytes are shifted down, kept from the next pixel's, and
// widened to whole numbers and then floats.
void WidenColourBytes(const uint8_t* row, size_t width, float* pixel)
{
    // Keeps the lowest three bytes, so that the next pixel's first sample does not land in the
    // fourth channel.
    const __m128i threeBytes = _mm_set_epi32(0, 0, 0, 0x00ffffff);
    const __m128i zero = _mm_setzero_si128();
    const auto widened = [&](__m128i bytes) {
        const __m128i words = _mm_unpacklo_epi8(_mm_and_si128(bytes, threeBytes), zero);
        return _mm_cvtepi32_ps(_mm_unpacklo_epi16(words, zero));
    };
    size_t x = 0;
    // Each turn uses 12 bytes but loads 16, so the test is on the bytes loaded. A width of 6 has
    // 18 bytes: one turn fits, a second would read up to 28, and the last two pixels go to the
    // loop below.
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
        // The first pack narrows to signed 16 bits and the second to 0 to 255, both saturating:
        // 300 passes the first unchanged and becomes 255 in the second, and -5 becomes 0.
        const __m128i low = _mm_packs_epi32(rounded(0), rounded(1));
        const __m128i high = _mm_packs_epi32(rounded(2), rounded(3));
        _mm_store_si128(reinterpret_cast<__m128i*>(packed), _mm_packus_epi16(low, high));
        // A whole word where the row goes on that far (the next pixels
        // overwrite what is past this one's samples): one store, not a call.
        for (size_t i = 0; i < count; ++i, row += size) {
            // With 3 channels, the last pixel of the row has 3 bytes left and goes byte by byte,
            // while the one before it has 6 and may store 4. The next pixel then rewrites that
            // fourth byte, so pixels must be written in ascending order.
            if ((pixels - x - i) * size >= 4)
                std::memcpy(row, packed + 4 * i, 4);
            else
                for (size_t c = 0; c < size; ++c)
                    row[c] = packed[4 * i + c];
        }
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
    // As `floats` is a whole number of pixels, what is left is nothing or one pixel, and steps of
    // four end exactly on the last float: 12 floats are 8 and then 4.
    for (; x < floats; x += 4)
        _mm_storeu_ps(sum + x,
                      _mm_add_ps(_mm_loadu_ps(sum + x), _mm_mul_ps(w, _mm_loadu_ps(row + x))));
}

#else

namespace {

// Each old pixel `kFloatsAPixel` floats on from the last, as above.
template <size_t kFloatsAPixel>
void AcrossFourWide(const float* oldRow, const AxisWeights& weights,
                    const std::vector<float>& spread, float* newRow)
{
    const int taps = weights.taps;
    const float* w = spread.data();
    for (size_t i = 0; i < weights.first.size(); ++i, w += 4 * taps, newRow += 4) {
        const float* pixel = oldRow + kFloatsAPixel * static_cast<size_t>(weights.first[i]);
        // One running sum for each channel, in tap order, not the even and odd sums of the SSE2
        // form, so the last bits may differ between the two builds.
        float sum[4] = {};
        for (int k = 0; k < taps; ++k, pixel += kFloatsAPixel)
            for (int c = 0; c < 4; ++c)
                sum[c] += w[4 * k + c] * pixel[c];
        for (int c = 0; c < 4; ++c)
            newRow[c] = sum[c];
    }
}

}  // namespace

void ResampleDownFourWide(const float* const* rows, const float* weights, int taps,
                          size_t floats, float* newRow)
{
    for (size_t x = 0; x < floats; ++x) {
        float sum = 0;
        for (int k = 0; k < taps; ++k)
            sum += weights[k] * rows[k][x];
        newRow[x] = sum;
    }
}

void WidenBytes(const uint8_t* bytes, size_t count, float* floats)
{
    for (size_t x = 0; x < count; ++x)
        floats[x] = bytes[x];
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
    // Held within the range before rounding, because casting an int beyond it to uint8_t would
    // wrap: 256 would become 0.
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

void ResampleAcrossFourWide(const float* oldRow, const AxisWeights& weights,
                            const std::vector<float>& spread, float* newRow)
{
    AcrossFourWide<4>(oldRow, weights, spread, newRow);
}

void ResampleAcrossPackedFourWide(const float* oldRow, const AxisWeights& weights,
                                  const std::vector<float>& spread, float* newRow)
{
    // Old pixel n begins at float 3 * n, yet four floats are read there, hence the one more float
    // that the row must have after its last pixel.
    AcrossFourWide<3>(oldRow, weights, spread, newRow);
}

void ResampleAcross(const float* oldRow, const AxisWeights& weights,
                    const std::vector<float>& spread, float* newRow)
{
#ifdef TOSKAVEL_EIGHT_WIDE_PASSES
    // The AVX code must not be reached without this test, since a processor lacking those
    // instructions would stop at the first one. The same holds for the other dispatchers.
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

void ResampleAcrossPacked(const float* oldRow, const AxisWeights& weights,
                          const std::vector<float>& spread, float* newRow)
{
#ifdef TOSKAVEL_EIGHT_WIDE_PASSES
    if (EightWidePassesRun())
        return ResampleAcrossPackedEightWide(oldRow, weights, spread, newRow);
#endif
    ResampleAcrossPackedFourWide(oldRow, weights, spread, newRow);
}

void ResampleDown(const float* const* rows, const float* weights, int taps, size_t floats,
                  float* newRow)
{
#ifdef TOSKAVEL_EIGHT_WIDE_PASSES
    if (EightWidePassesRun())
        return ResampleDownEightWide(rows, weights, taps, floats, newRow);
#endif
    ResampleDownFourWide(rows, weights, taps, floats, newRow);
}
