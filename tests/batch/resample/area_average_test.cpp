#include <cstdlib>
#include <random>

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
