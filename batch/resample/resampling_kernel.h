#pragma once

#include <optional>
#include <string>
#include <vector>

// How a new pixel is made from the old ones around it.
enum class ResamplingKernel {
    Lanczos3,  // sharp, without aliasing: the default
    Area,      // the exact average of the old pixels under the new one: no haloes
    Mitchell,  // few haloes, softer
    Nearest,   // one old pixel as it is, for pixel art: no new colours
};

constexpr ResamplingKernel kDefaultKernel = ResamplingKernel::Lanczos3;

// The kernel and what may be done beside it (neither for nearest, whose
// copies hold the picture's own pixels).
struct Resampling {
    ResamplingKernel kernel = kDefaultKernel;
    // In linear light rather than on the stored (sRGB) values, so that fine
    // light and dark detail keeps its brightness; each new pixel is then
    // held within the old pixels under the kernel's middle, against the
    // haloes that light does not hide there.
    bool linearLight = false;
    // A mild boost of the finest detail a smaller copy keeps.
    bool sharpen = false;
};

struct KernelName {
    ResamplingKernel kernel;
    const char* name;  // as the command line, presets and settings write it
};

// Every kernel, the default first.
const std::vector<KernelName>& KernelNames();

const char* NameOf(ResamplingKernel kernel);
std::optional<ResamplingKernel> KernelNamed(const std::string& name);

// The kernel's weight at `x` old pixels from a new pixel's centre (at the
// old pixels' own scale), and how far from it the weights reach. Not used
// for Area and Nearest, whose weights are made otherwise.
double KernelWeight(ResamplingKernel kernel, double x);
double KernelRadius(ResamplingKernel kernel);
