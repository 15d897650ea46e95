/*
 * Keeps the kernels' names in one table, searched in both directions, and gives each kernel's
 * weight and reach. The two must agree: a weight is 0 from the radius outwards.
 */
#include "batch/resample/resampling_kernel.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// sinc(x) sinc(x / 3), with sin(pi x) taken from sin(pi x / 3) by the
// triple-angle formula: one sine a weight instead of two, which is most of
// what making the weights costs on small pictures.
double Lanczos3(double x)
{
    // The limit at the centre, where the formula below would divide zero by zero.
    if (x == 0)
        return 1;
    if (std::fabs(x) >= 3)
        return 0;
    const double third = std::sin(kPi * x / 3);
    // At x = 1.5 the sine is 1, so the weight is 3 * (3 - 4) / (2.25 * pi * pi), about -0.135: a
    // negative lobe.
    return 3 * third * third * (3 - 4 * third * third) / (kPi * kPi * x * x);
}

// Mitchell and Netravali's cubic with B = C = 1/3.
double Mitchell(double x)
{
    constexpr double b = 1.0 / 3, c = 1.0 / 3;
    x = std::fabs(x);
    // The two cubics meet at x = 1, both giving 1/18, and the outer one falls to 0 at x = 2.
    if (x < 1)
        return ((12 - 9 * b - 6 * c) * x * x * x + (-18 + 12 * b + 6 * c) * x * x +
                (6 - 2 * b)) /
               6;
    if (x < 2)
        return ((-b - 6 * c) * x * x * x + (6 * b + 30 * c) * x * x + (-12 * b - 48 * c) * x +
                (8 * b + 24 * c)) /
               6;
    return 0;
}

}  // namespace

const std::vector<KernelName>& KernelNames()
{
    static const std::vector<KernelName> names = {
        {ResamplingKernel::Lanczos3, "lanczos3"},
        {ResamplingKernel::Area, "area"},
        {ResamplingKernel::Mitchell, "mitchell"},
        {ResamplingKernel::Nearest, "nearest"},
    };
    return names;
}

const char* NameOf(ResamplingKernel kernel)
{
    for (const KernelName& row : KernelNames())
        if (row.kernel == kernel)
            return row.name;
    // A kernel without a row gets the first row's name, so the table's order matters.
    return KernelNames().front().name;
}

std::optional<ResamplingKernel> KernelNamed(const std::string& name)
{
    // The match is exact, case included; an unknown name gives no value rather than the default.
    for (const KernelName& row : KernelNames())
        if (name == row.name)
            return row.kernel;
    return std::nullopt;
}

double KernelWeight(ResamplingKernel kernel, double x)
{
    switch (kernel) {
    case ResamplingKernel::Lanczos3:
        return Lanczos3(x);
    case ResamplingKernel::Mitchell:
        return Mitchell(x);
    case ResamplingKernel::Area:
    case ResamplingKernel::Nearest:
        break;
    }
    // The box is open at both ends: exactly 0.5 away weighs 0.
    return std::fabs(x) < 0.5 ? 1 : 0;
}

double KernelRadius(ResamplingKernel kernel)
{
    switch (kernel) {
    case ResamplingKernel::Lanczos3:
        return 3;
    case ResamplingKernel::Mitchell:
        return 2;
    case ResamplingKernel::Area:
    case ResamplingKernel::Nearest:
        break;
    }
    return 0.5;
}
