#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "batch/resample/area_average.h"
#include "tests/support/test_images.h"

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

}  // namespace

TEST(AreaAverage, GivesTheToolkitsHighQualityShrink)
{
    const struct {
        int width, height, newWidth, newHeight;
    } cases[] = {
        {640, 480, 320, 240}, {640, 480, 64, 48},  {301, 199, 150, 99}, {1999, 7, 200, 1},
        {97, 103, 96, 102},   {250, 250, 3, 247},  {33, 1000, 1, 10},   {1024, 768, 313, 211},
    };
    unsigned seed = 1;
    for (const auto& c : cases) {
        for (bool alpha : {false, true}) {
            const wxImage source = Noise(c.width, c.height, alpha, seed++);
            const wxImage expected =
                source.Scale(c.newWidth, c.newHeight, wxIMAGE_QUALITY_HIGH);
            const wxImage actual = AreaAverageDownscale(source, c.newWidth, c.newHeight);
            ASSERT_EQ(actual.GetSize(), expected.GetSize());
            EXPECT_LE(LargestDifference(actual.GetData(), expected.GetData(),
                                        3 * size_t(c.newWidth) * c.newHeight),
                      1)
                << c.width << "x" << c.height << " -> " << c.newWidth << "x" << c.newHeight;
            ASSERT_EQ(actual.HasAlpha(), alpha);
            if (alpha) {
                EXPECT_LE(LargestDifference(actual.GetAlpha(), expected.GetAlpha(),
                                            size_t(c.newWidth) * c.newHeight),
                          1);
            }
        }
    }
}

// A picture of uniform blocks, and its reduced decode (a pixel per block, as
// libjpeg's scaled decode gives one, the last blocks cut short): the average
// of the reduced decode, each pixel weighted by how much of its block lies
// in each box, is that of the picture itself, to the last bit, in one piece
// and a row at a time. Counting whole reduced pixels instead is not.
TEST(AreaAverage, OfAReducedDecodeIsThatOfThePicture)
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
        const wxImage expected = AreaAverageDownscale(picture, c.newWidth, c.newHeight);
        const DecodeScale decoded{c.scale, {c.width, c.height}};
        const wxImage actual = AreaAverageDownscale(blocks, c.newWidth, c.newHeight, decoded);
        const size_t samples = 3 * size_t(c.newWidth) * c.newHeight;
        ASSERT_EQ(actual.GetSize(), expected.GetSize());
        EXPECT_EQ(LargestDifference(actual.GetData(), expected.GetData(), samples), 0);
        const wxImage unweighted = AreaAverageDownscale(blocks, c.newWidth, c.newHeight);
        EXPECT_GT(LargestDifference(unweighted.GetData(), expected.GetData(), samples), 1);

        RowAreaAverage rows({blocks.GetWidth(), blocks.GetHeight()},
                            {c.newWidth, c.newHeight}, false, decoded);
        std::vector<unsigned char> streamed;
        const size_t rowBytes = 3 * size_t(blocks.GetWidth());
        for (int y = 0; y < blocks.GetHeight(); ++y)
            if (rows.Add(blocks.GetData() + y * rowBytes))
                streamed.insert(streamed.end(), rows.Row(), rows.Row() + 3 * c.newWidth);
        ASSERT_EQ(streamed.size(), samples);
        EXPECT_EQ(LargestDifference(streamed.data(), expected.GetData(), samples), 0);
    }
}

// Several sizes made together in one pass are each, to the last bit, the
// size made alone, with and without alpha, from a full or a reduced decode.
TEST(AreaAverage, SeveralSizesInOnePassAreEachMadeAlone)
{
    const struct {
        int width, height;
        std::vector<PixelSize> sizes;
        DecodeScale decoded;
    } cases[] = {
        {640, 480, {{320, 240}, {107, 80}, {20, 15}, {319, 3}}, {}},
        {1001, 203, {{1000, 202}, {61, 25}, {5, 1}}, {}},
        {161, 121, {{300, 200}, {75, 50}, {12, 9}}, {4, {643, 481}}},
    };
    unsigned seed = 200;
    for (const auto& c : cases) {
        for (bool alpha : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at 1/"
                                            << c.decoded.scale << (alpha ? " with alpha" : ""));
            const wxImage source = Noise(c.width, c.height, alpha, seed++);
            const std::vector<wxImage> together = AreaAverageDownscales(source, c.sizes, c.decoded);
            ASSERT_EQ(together.size(), c.sizes.size());
            for (size_t i = 0; i < c.sizes.size(); ++i) {
                const int width = static_cast<int>(c.sizes[i].width);
                const int height = static_cast<int>(c.sizes[i].height);
                const wxImage alone = AreaAverageDownscale(source, width, height, c.decoded);
                ASSERT_EQ(together[i].GetSize(), wxSize(width, height));
                const size_t pixels = size_t(width) * height;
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
}

// A picture halved exactly takes a shorter way than the column sums, whole
// and a row at a time; each new pixel is still the truncated mean of its
// 2 x 2 box, and the same one both ways.
TEST(AreaAverage, AnExactHalfIsTheMeanOfEachBoxWholeAndARowAtATime)
{
    const struct {
        int width, height;
    } cases[] = {{640, 480}, {2, 2}, {1002, 6}, {6, 1002}};
    unsigned seed = 300;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const wxImage source = Noise(c.width, c.height, false, seed++);
        const int newWidth = c.width / 2, newHeight = c.height / 2;
        std::vector<unsigned char> means;
        const auto at = [&](int x, int y, int k) {
            return unsigned(source.GetData()[3 * (size_t(y) * c.width + x) + k]);
        };
        for (int y = 0; y < newHeight; ++y)
            for (int x = 0; x < newWidth; ++x)
                for (int k = 0; k < 3; ++k)
                    means.push_back(static_cast<unsigned char>(
                        (at(2 * x, 2 * y, k) + at(2 * x + 1, 2 * y, k) + at(2 * x, 2 * y + 1, k) +
                         at(2 * x + 1, 2 * y + 1, k)) / 4));

        const wxImage whole = AreaAverageDownscale(source, newWidth, newHeight);
        RowAreaAverage rows({c.width, c.height}, {newWidth, newHeight}, false, {});
        std::vector<unsigned char> streamed;
        for (int y = 0; y < c.height; ++y)
            if (rows.Add(source.GetData() + 3 * size_t(y) * c.width))
                streamed.insert(streamed.end(), rows.Row(), rows.Row() + 3 * newWidth);
        ASSERT_EQ(streamed.size(), means.size());
        EXPECT_EQ(LargestDifference(whole.GetData(), means.data(), means.size()), 0);
        EXPECT_EQ(LargestDifference(streamed.data(), means.data(), means.size()), 0);
    }
}

// The sums of a box's rows are kept in 16 bits where they fit: a white
// picture stays white through boxes weighing just within that and just
// beyond it, from a full and a reduced decode, a row of 32-sample blocks
// and a few samples over.
TEST(AreaAverage, TheTallestBoxesKeepWhiteWhite)
{
    const struct {
        int height;  // of the source; shrunk to one row
        DecodeScale decoded;
    } cases[] = {
        {257, {}}, {258, {}}, {700, {}}, {32, {8, {15, 256}}}, {33, {8, {15, 264}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << " rows at 1/" << c.decoded.scale);
        wxImage white(15, c.height, false);
        std::fill_n(white.GetData(), 3 * 15 * size_t(c.height), 255);
        const wxImage shrunk = AreaAverageDownscale(white, 14, 1, c.decoded);
        ASSERT_EQ(shrunk.GetSize(), wxSize(14, 1));
        for (int k = 0; k < 3 * 14; ++k)
            EXPECT_EQ(shrunk.GetData()[k], 255) << "sample " << k;
    }
}
