#include "batch/pipeline/copy_chroma.h"

namespace {

// From here up, fine colour (red text, a logo's edges) is worth its bytes.
constexpr int kFullChromaFromQuality = 90;

}  // namespace

Chroma ChromaForCopy(std::optional<Chroma> asked, std::optional<Chroma> sourceOwn, int quality,
                     bool greyProfile)
{
    if (greyProfile)
        return Chroma::None;
    if (asked)
        return *asked;
    if (sourceOwn)
        return *sourceOwn;
    return quality >= kFullChromaFromQuality ? Chroma::Full : Chroma::Quarter;
}
