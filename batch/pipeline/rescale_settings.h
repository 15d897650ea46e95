#pragma once

#include "batch/resample/target_size.h"

// What is done to every image of a run, whichever file it comes from.
struct RescaleSettings {
    SizeRequest size;
    // Off only to measure what the fast paths gain: shrink-on-load, the
    // quicker PNG decoder, the integer box average and quicker PNG
    // compression.
    bool speedups = true;
};
