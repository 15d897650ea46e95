#pragma once

#include <string>
#include <vector>

#include "tests/support/resampling_figures.h"

// The marks each resampling setting is held to, as the tests assert them
// and the benchmark's quality job prints them.

struct ResamplingMark {
    const char* what;
    double ResamplingFigures::*figure;
    double limit;
    bool atLeast;  // the least the figure may be; else the most

    bool MetBy(const ResamplingFigures& figures) const
    {
        const double value = figures.*figure;
        return atLeast ? value >= limit : value <= limit;
    }
};

struct MarkedSetting {
    const char* name;
    RescaleSettings settings;
    std::vector<int> percents;  // the factors the marks hold at
    std::vector<ResamplingMark> marks;
};

// Every setting with marks, for pictures from `format`.
std::vector<MarkedSetting> MarkedSettings(SourceFormat format);

const char* NameOf(SourceFormat format);

// The figures on one line, for a person.
std::string DescribeFigures(const ResamplingFigures& figures);
