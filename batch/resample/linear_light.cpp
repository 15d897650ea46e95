/*
 * Turns stored sRGB values into light through tables, and light back through the formula.
 */
#include "batch/resample/linear_light.h"

#include <cmath>
#include <vector>

namespace {

double Light(double stored)
{
    return stored <= 0.04045 ? stored / 12.92 : std::pow((stored + 0.055) / 1.055, 2.4);
}

std::vector<float> LightTable(int top)
{
    // One entry more than `top`, as both 0 and `top` are valid indexes.
    std::vector<float> table(static_cast<size_t>(top) + 1);
    for (int v = 0; v <= top; ++v)
        table[static_cast<size_t>(v)] = static_cast<float>(top * Light(double(v) / top));
    return table;
}

}  // namespace

const float* LightOfEightBitValues()
{
    // Built on the first call and kept, so the pointer stays valid between calls.
    static const std::vector<float> table = LightTable(255);
    return table.data();
}

const float* LightOfSixteenBitValues()
{
    static const std::vector<float> table = LightTable(65535);
    return table.data();
}

float StoredValueOfLight(float light, float top)
{
    const float l = light / top;
    // Negative light becomes 0, but light above `top` is not held and gives more than `top`.
    if (l <= 0)
        return 0;
    const float stored = l <= 0.0031308f ? 12.92f * l : 1.055f * std::pow(l, 1 / 2.4f) - 0.055f;
    return stored * top;
}
