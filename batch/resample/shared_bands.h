#pragma once

#include <vector>

#include "batch/base/pixel_size.h"
#include "batch/resample/separable_resample.h"

// The bands of new rows that resampling `from` into `to` is split into for
// the calling thread's spare workers: one for each worker idle now and one
// for the thread itself, but never so thin that resampling again the old
// rows two bands share outweighs the gain; the whole picture as one band
// when no worker is idle or the picture is small.
std::vector<NewRows> BandsForSpareWorkers(PixelSize from, PixelSize to);
