#include "batch/resample/shared_bands.h"

#include <algorithm>

#include "batch/base/spare_workers.h"

namespace {

// Below this many old pixels the picture is resampled in about the time it
// takes to wake a worker.
constexpr long long kSharedFromArea = 1LL << 20;
// Each band resamples across the few old rows under its top edge again.
constexpr long kFewestBandRows = 128;

}  // namespace

std::vector<NewRows> BandsForSpareWorkers(PixelSize from, PixelSize to)
{
    const size_t rows = static_cast<size_t>(std::max(0L, static_cast<long>(to.height)));
    const SpareWorkers* spare = SpareWorkers::OfThisThread();
    if (!spare || static_cast<long long>(from.width) * from.height < kSharedFromArea)
        return {NewRows{0, rows}};
    const size_t count = std::max<size_t>(
        1, std::min<size_t>(spare->Idle() + 1, rows / kFewestBandRows));
    std::vector<NewRows> bands;
    for (size_t i = 0; i < count; ++i)
        bands.push_back({rows * i / count, rows * (i + 1) / count});
    return bands;
}
