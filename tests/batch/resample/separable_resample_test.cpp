#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "batch/base/spare_workers.h"
#include "batch/resample/deep_resample.h"
#include "batch/resample/high_quality_rescale.h"
#include "batch/resample/separable_resample.h"

namespace {

wxImage Noise(int width, int height, bool alpha, unsigned seed)
{
    std::mt19937 random(seed);
    wxImage image(width, height, false);
    for (unsigned char *p = image.GetData(), *end = p + 3 * width * height; p != end; ++p)
        *p = static_cast<unsigned char>(random());
    if (alpha) {
        image.SetAlpha();
        for (unsigned char *p = image.GetAlpha(), *end = p + width * height; p != end; ++p)
            *p = static_cast<unsigned char>(random());
    }
    return image;
}

int LargestDifference(const unsigned char* a, const unsigned char* b, size_t n)
{
    int largest = 0;
    for (size_t i = 0; i < n; ++i)
        largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    return largest;
}

const ResamplingKernel kEveryKernel[] = {ResamplingKernel::Lanczos3, ResamplingKernel::Area,
                                         ResamplingKernel::Mitchell, ResamplingKernel::Nearest};

}  // namespace

// At a whole factor, `area` is the mean of each box of old pixels, rounded
// to the nearest value (not down; halves to even, so as not to brighten),
// colours weighted by alpha.
TEST(SeparableResample, AreaAtAWholeFactorIsTheRoundedMeanOfEachBox)
{
    const struct {
        int width, height, factor;
    } cases[] = {{64, 48, 2}, {90, 30, 3}, {40, 40, 8}, {2, 2, 2}, {600, 4, 4}};
    unsigned seed = 1;
    for (const auto& c : cases)
        for (bool alpha : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " by " << c.factor
                                            << (alpha ? " with alpha" : ""));
            const wxImage source = Noise(c.width, c.height, alpha, seed++);
            const int newWidth = c.width / c.factor, newHeight = c.height / c.factor;
            const wxImage made = RescaledHighQuality(source, {newWidth, newHeight},
                                                     {ResamplingKernel::Area});
            ASSERT_EQ(made.GetSize(), wxSize(newWidth, newHeight));
            ASSERT_EQ(made.HasAlpha(), alpha);
            int largest = 0;
            for (int y = 0; y < newHeight; ++y)
                for (int x = 0; x < newWidth; ++x) {
                    double sums[4] = {};
                    for (int j = 0; j < c.factor; ++j)
                        for (int i = 0; i < c.factor; ++i) {
                            const int sx = x * c.factor + i, sy = y * c.factor + j;
                            const double a = alpha ? source.GetAlpha(sx, sy) : 1;
                            sums[0] += a * source.GetRed(sx, sy);
                            sums[1] += a * source.GetGreen(sx, sy);
                            sums[2] += a * source.GetBlue(sx, sy);
                            sums[3] += a;
                        }
                    const double count = double(c.factor) * c.factor;
                    const double weight = alpha ? sums[3] : count;
                    const double exact[4] = {weight > 0 ? sums[0] / weight : 0,
                                             weight > 0 ? sums[1] / weight : 0,
                                             weight > 0 ? sums[2] / weight : 0, sums[3] / count};
                    const int actual[4] = {made.GetRed(x, y), made.GetGreen(x, y),
                                           made.GetBlue(x, y), alpha ? made.GetAlpha(x, y) : 0};
                    // How far from the exact mean rounded; a colour divided by
                    // its alpha may fall on a half give or take the last bit,
                    // and go either way.
                    const auto off = [&](int k) {
                        const double v = exact[k];
                        const bool half = std::fabs(v - std::floor(v) - 0.5) < 1e-3;
                        if (alpha && k < 3 && half)
                            return actual[k] == int(std::floor(v)) || actual[k] == int(std::ceil(v))
                                       ? 0
                                       : 1;
                        return std::abs(actual[k] - int(std::nearbyint(v)));
                    };
                    // Colours under almost no alpha hardly matter, and hang on
                    // the last bit of the weights.
                    const int colours = alpha && exact[3] < 8 ? 0 : 3;
                    for (int k = 0; k < colours; ++k)
                        largest = std::max(largest, off(k));
                    if (alpha)
                        largest = std::max(largest, off(3));
                }
            EXPECT_EQ(largest, 0);
        }
}

// A picture of uniform blocks, and its reduced decode (a pixel per block, as
// libjpeg's scaled decode gives one, the last blocks cut short): the
// average of the reduced decode, each pixel weighted by how much of its
// block lies in each box, is that of the picture itself. Taking the last
// pixels for whole blocks instead is not.
TEST(SeparableResample, AreaOfAReducedDecodeIsThatOfThePicture)
{
    const struct {
        int width, height, scale, newWidth, newHeight;
    } cases[] = {
        {640, 480, 2, 300, 200}, {643, 481, 4, 150, 111}, {1001, 203, 8, 61, 25},
        {397, 611, 8, 49, 76},   {800, 600, 4, 90, 70},  {99, 57, 2, 7, 3},
    };
    unsigned seed = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at 1/" << c.scale
                                        << " -> " << c.newWidth << "x" << c.newHeight);
        const wxImage blocks = Noise((c.width + c.scale - 1) / c.scale,
                                     (c.height + c.scale - 1) / c.scale, false, seed++);
        wxImage picture(c.width, c.height, false);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                for (int k = 0; k < 3; ++k)
                    picture.GetData()[3 * (size_t(y) * c.width + x) + k] =
                        blocks.GetData()[3 * (size_t(y / c.scale) * blocks.GetWidth() +
                                              x / c.scale) +
                                         k];
        const PixelSize size{c.newWidth, c.newHeight};
        const wxImage expected = RescaledHighQuality(picture, size, {ResamplingKernel::Area});
        const DecodeScale decoded{c.scale, {c.width, c.height}};
        const wxImage actual = RescaledHighQuality(blocks, size, {ResamplingKernel::Area}, decoded);
        const size_t samples = 3 * size_t(c.newWidth) * c.newHeight;
        ASSERT_EQ(actual.GetSize(), expected.GetSize());
        EXPECT_LE(LargestDifference(actual.GetData(), expected.GetData(), samples), 1);
        if (c.width % c.scale != 0 && c.height % c.scale != 0) {
            const wxImage unweighted = RescaledHighQuality(blocks, size, {ResamplingKernel::Area});
            EXPECT_GT(LargestDifference(unweighted.GetData(), expected.GetData(), samples), 1);
        }
    }
}

// Several sizes made together in one pass are each, to the last bit, the
// size made alone, with and without alpha, from a full or a reduced decode.
TEST(SeparableResample, SeveralSizesInOnePassAreEachMadeAlone)
{
    const struct {
        int width, height;
        std::vector<PixelSize> sizes;
        DecodeScale decoded;
    } cases[] = {
        {640, 480, {{320, 240}, {107, 80}, {20, 15}, {319, 3}}, {}},
        {101, 23, {{1000, 202}, {61, 25}, {5, 1}}, {}},
        {161, 121, {{300, 200}, {75, 50}, {12, 9}}, {4, {643, 481}}},
    };
    unsigned seed = 200;
    for (const auto& c : cases)
        for (bool alpha : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at 1/"
                                            << c.decoded.scale << (alpha ? " with alpha" : ""));
            const wxImage source = Noise(c.width, c.height, alpha, seed++);
            const std::vector<wxImage> together = RescaledHighQualityToSizes(
                source, c.sizes, {ResamplingKernel::Lanczos3}, c.decoded);
            ASSERT_EQ(together.size(), c.sizes.size());
            for (size_t i = 0; i < c.sizes.size(); ++i) {
                const wxImage alone = RescaledHighQuality(source, c.sizes[i],
                                                          {ResamplingKernel::Lanczos3}, c.decoded);
                ASSERT_EQ(together[i].GetSize(), alone.GetSize());
                const size_t pixels = size_t(alone.GetWidth()) * alone.GetHeight();
                EXPECT_EQ(LargestDifference(together[i].GetData(), alone.GetData(), 3 * pixels),
                          0);
                ASSERT_EQ(together[i].HasAlpha(), alpha);
                if (alpha) {
                    EXPECT_EQ(LargestDifference(together[i].GetAlpha(), alone.GetAlpha(), pixels),
                              0);
                }
            }
        }
}

// One colour stays that colour through every kernel, shrinking, enlarging,
// one side each way and down to a single pixel, at the ends of the range
// and with alpha: the weights add up to one, and nothing is lost to
// rounding.
TEST(SeparableResample, AFlatColourStaysItselfThroughEveryKernel)
{
    const PixelSize sizes[] = {{50, 40}, {7, 3}, {1, 1}, {333, 250}, {301, 20}, {40, 400}};
    const unsigned char colours[][4] = {{255, 255, 255, 255}, {0, 0, 0, 255}, {48, 208, 1, 77}};
    for (ResamplingKernel kernel : kEveryKernel)
        for (const auto& colour : colours)
            for (const PixelSize size : sizes) {
                SCOPED_TRACE(testing::Message() << NameOf(kernel) << " to " << size.width << "x"
                                                << size.height << ", alpha "
                                                << int(colour[3]));
                wxImage flat(101, 77, false);
                for (int y = 0; y < 77; ++y)
                    for (int x = 0; x < 101; ++x)
                        flat.SetRGB(x, y, colour[0], colour[1], colour[2]);
                const bool alpha = colour[3] != 255;
                if (alpha) {
                    flat.SetAlpha();
                    std::fill_n(flat.GetAlpha(), 101 * 77, colour[3]);
                }
                const wxImage made = RescaledHighQuality(flat, size, {kernel});
                ASSERT_EQ(made.GetSize(), wxSize(int(size.width), int(size.height)));
                for (int y = 0; y < made.GetHeight(); ++y)
                    for (int x = 0; x < made.GetWidth(); ++x) {
                        ASSERT_EQ(made.GetRed(x, y), colour[0]) << x << "," << y;
                        ASSERT_EQ(made.GetGreen(x, y), colour[1]) << x << "," << y;
                        ASSERT_EQ(made.GetBlue(x, y), colour[2]) << x << "," << y;
                        if (alpha) {
                            ASSERT_EQ(made.GetAlpha(x, y), colour[3]) << x << "," << y;
                        }
                    }
            }
}

// Colours are weighed by their alpha: a fully transparent red beside an
// opaque green leaves no red in the copy, however the kernel's lobes reach.
TEST(SeparableResample, TransparentColoursDoNotBleedIn)
{
    wxImage source(80, 20, false);
    source.SetAlpha();
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 80; ++x) {
            const bool left = x < 40;
            source.SetRGB(x, y, left ? 255 : 0, left ? 0 : 255, 0);
            source.SetAlpha(x, y, left ? 0 : 255);
        }
    for (ResamplingKernel kernel : kEveryKernel)
        for (const PixelSize size : {PixelSize{27, 7}, PixelSize{201, 50}}) {
            SCOPED_TRACE(testing::Message() << NameOf(kernel) << " to " << size.width);
            const wxImage made = RescaledHighQuality(source, size, {kernel});
            bool somePartlyOpaque = false;
            for (int x = 0; x < made.GetWidth(); ++x) {
                const int alpha = made.GetAlpha(x, 3);
                somePartlyOpaque |= alpha > 0 && alpha < 255;
                if (alpha > 0) {
                    EXPECT_EQ(made.GetRed(x, 3), 0) << x;
                    EXPECT_EQ(made.GetGreen(x, 3), 255) << x;
                }
            }
            if (kernel != ResamplingKernel::Nearest) {
                EXPECT_TRUE(somePartlyOpaque);
            }
        }
}

// 16-bit samples go through the same resampler: a picture widened to 16
// bits comes out within a level of its 8-bit copy, for every kernel, with
// and without alpha, grey and in colour.
TEST(SeparableResample, SixteenBitSamplesGiveTheEightBitPicture)
{
    unsigned seed = 300;
    for (ResamplingKernel kernel : kEveryKernel)
        for (bool alpha : {false, true}) {
            SCOPED_TRACE(testing::Message() << NameOf(kernel) << (alpha ? " with alpha" : ""));
            const wxImage source = Noise(97, 61, alpha, seed++);
            DeepImage deep;
            const int channels = alpha ? 4 : 3;
            ASSERT_TRUE(deep.Allocate(97, 61, channels));
            for (int y = 0; y < 61; ++y)
                for (int x = 0; x < 97; ++x) {
                    uint16_t* pixel = deep.Row(y) + size_t(x) * channels;
                    pixel[0] = uint16_t(source.GetRed(x, y) * 257);
                    pixel[1] = uint16_t(source.GetGreen(x, y) * 257);
                    pixel[2] = uint16_t(source.GetBlue(x, y) * 257);
                    if (alpha)
                        pixel[3] = uint16_t(source.GetAlpha(x, y) * 257);
                }
            for (const PixelSize size : {PixelSize{31, 20}, PixelSize{150, 100}}) {
                const wxImage eight = RescaledHighQuality(source, size, {kernel});
                const DeepImage sixteen = RescaledDeep(deep, size, {kernel});
                ASSERT_EQ(sixteen.width, eight.GetWidth());
                ASSERT_EQ(sixteen.height, eight.GetHeight());
                int largest = 0;
                for (int y = 0; y < sixteen.height; ++y)
                    for (int x = 0; x < sixteen.width; ++x) {
                        const uint16_t* pixel = sixteen.Row(y) + size_t(x) * channels;
                        const int a = alpha ? eight.GetAlpha(x, y) : 255;
                        if (a < 8)
                            continue;  // colours under almost no alpha hang on the last bit
                        const int expected[4] = {eight.GetRed(x, y), eight.GetGreen(x, y),
                                                 eight.GetBlue(x, y), a};
                        for (int k = 0; k < channels; ++k)
                            largest = std::max(
                                largest, std::abs(int((pixel[k] + 128) / 257) - expected[k]));
                    }
                EXPECT_LE(largest, 1) << size.width;
            }
        }
}

// Shrinking holds the sums of a few new rows, whatever the factor down: a
// band-by-band picture of 60000 rows made 3 tall takes no more memory than
// one halved, with every kernel and option.
TEST(SeparableResample, HoldsAFewRowsWhateverTheFactor)
{
    for (ResamplingKernel kernel : kEveryKernel)
        for (const Resampling& resampling :
             {Resampling{kernel}, Resampling{kernel, true, false}, Resampling{kernel, false, true}})
            for (const PixelSize from : {PixelSize{100, 60000}, PixelSize{100, 200}}) {
                SCOPED_TRACE(testing::Message() << NameOf(kernel) << " from " << from.height
                                                << (resampling.linearLight ? ", linear" : "")
                                                << (resampling.sharpen ? ", sharpened" : ""));
                const SeparableResampler resampler(from, {50, 3}, 3, false, resampling);
                EXPECT_LE(resampler.RowsHeld(), resampling.sharpen ? 14u : 8u);
            }
}

// Resampling down first holds the old rows under a new row, within its
// bounds: a picture halved holds those 12 or 13; one whose 31 rows under a
// new row would take more bytes than allowed, or one in linear light, sums
// the few new rows (nine here) as before.
TEST(SeparableResample, HoldsOldRowsOnlyWithinItsBounds)
{
    const Resampling lanczos{ResamplingKernel::Lanczos3};
    const SeparableResampler halved({100, 200}, {50, 100}, 3, false, lanczos);
    EXPECT_LE(halved.RowsHeld(), 13u);
    EXPECT_GE(halved.RowsHeld(), 12u);
    const SeparableResampler wide({200000, 100}, {2, 20}, 3, false, lanczos);
    EXPECT_LE(wide.RowsHeld(), 9u);
    const SeparableResampler linear({100, 100}, {50, 20}, 4, true,
                                    {ResamplingKernel::Lanczos3, true, false});
    EXPECT_LE(linear.RowsHeld(), 9u);
}

// A band of new rows, fed only the old rows it names, makes those rows
// exactly as the whole picture's resampler does: bands made side by side
// by several workers give the bytes of one made alone.
TEST(SeparableResample, BandsOfRowsAreThoseOfTheWholePicture)
{
    const struct {
        PixelSize from, to;
        Resampling resampling;
        DecodeScale decoded;
    } cases[] = {
        {{300, 401}, {150, 200}, {ResamplingKernel::Lanczos3}, {}},
        {{300, 401}, {97, 61}, {ResamplingKernel::Lanczos3, true, false}, {}},
        {{120, 90}, {250, 333}, {ResamplingKernel::Mitchell}, {}},
        {{200, 300}, {40, 77}, {ResamplingKernel::Area, false, true}, {}},
        {{161, 121}, {75, 50}, {ResamplingKernel::Lanczos3}, {4, {643, 481}}},
        {{64, 500}, {64, 9}, {ResamplingKernel::Nearest}, {}},
    };
    unsigned seed = 400;
    for (const auto& c : cases)
        for (bool alpha : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.from.width << "x" << c.from.height << " to "
                                            << c.to.width << "x" << c.to.height << ", "
                                            << NameOf(c.resampling.kernel)
                                            << (alpha ? " with alpha" : ""));
            const int channels = alpha ? 4 : 3;
            std::mt19937 random(seed++);
            std::vector<uint8_t> old(size_t(c.from.width) * c.from.height * channels);
            for (uint8_t& sample : old)
                sample = static_cast<uint8_t>(random());
            const size_t rowBytes = size_t(c.to.width) * channels;
            const auto made = [&](NewRows band, std::vector<uint8_t>& rows) {
                SeparableResampler resampler(c.from, c.to, channels, alpha, c.resampling,
                                             c.decoded, band);
                size_t next = band.first;
                for (long y = resampler.FirstOldRow(); y < resampler.EndOldRow(); ++y) {
                    resampler.Add(old.data() + size_t(y) * c.from.width * channels);
                    while (resampler.HasRow())
                        resampler.TakeRow(rows.data() + rowBytes * next++);
                }
                return next;
            };
            std::vector<uint8_t> whole(rowBytes * c.to.height);
            ASSERT_EQ(made({}, whole), size_t(c.to.height));
            const size_t height = size_t(c.to.height);
            for (size_t bands : {2u, 3u, 7u}) {
                std::vector<uint8_t> banded(whole.size(), 0);
                for (size_t i = 0; i < bands; ++i) {
                    const NewRows band{height * i / bands, height * (i + 1) / bands};
                    EXPECT_EQ(made(band, banded), band.end) << "band " << i << " of " << bands;
                }
                EXPECT_EQ(LargestDifference(banded.data(), whole.data(), whole.size()), 0)
                    << bands << " bands";
            }
        }
}

// With workers idle, a picture is resampled in bands side by side, for one
// size or several at once: the same bytes as made alone.
TEST(SeparableResample, IdleWorkersMakeTheBytesOfOneThread)
{
    const std::vector<PixelSize> sizes[] = {{{640, 400}}, {{333, 1001}, {1800, 1200}, {90, 9}}};
    for (bool alpha : {false, true})
        for (const std::vector<PixelSize>& targets : sizes) {
            SCOPED_TRACE(testing::Message() << targets.size() << " sizes"
                                            << (alpha ? " with alpha" : ""));
            const wxImage source = Noise(1400, 800, alpha, alpha ? 501 : 500);
            const Resampling resampling{ResamplingKernel::Lanczos3};
            const std::vector<wxImage> alone =
                RescaledHighQualityToSizes(source, targets, resampling);
            SpareWorkers spare(4);
            std::vector<std::thread> idle;
            for (int i = 0; i < 3; ++i)
                idle.emplace_back([&spare] { spare.HelpUntilRunEnds(); });
            while (spare.Idle() < 3)
                std::this_thread::yield();
            std::vector<wxImage> helped;
            {
                const SpareWorkers::ThreadScope scope(&spare);
                helped = RescaledHighQualityToSizes(source, targets, resampling);
            }
            spare.HelpUntilRunEnds();
            for (std::thread& thread : idle)
                thread.join();
            for (size_t i = 0; i < targets.size(); ++i) {
                ASSERT_EQ(helped[i].GetSize(), alone[i].GetSize());
                const size_t pixels = size_t(alone[i].GetWidth()) * alone[i].GetHeight();
                EXPECT_EQ(LargestDifference(helped[i].GetData(), alone[i].GetData(), 3 * pixels),
                          0);
                if (alpha) {
                    EXPECT_EQ(
                        LargestDifference(helped[i].GetAlpha(), alone[i].GetAlpha(), pixels), 0);
                }
            }
        }
}
