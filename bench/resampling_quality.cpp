// Prints each resampling setting's figures on the test pictures (see
// tests/support/resampling_figures.h) at each factor, from PNG and from
// JPEG, against its marks: the benchmark's quality job.

#include <algorithm>
#include <cstdio>
#include <vector>

#include <wx/image.h>
#include <wx/init.h>

#include "batch/formats/image_handlers.h"
#include "tests/support/resampling_marks.h"

int main(int argc, char** argv)
{
    // Lives until main returns, because wxWidgets is shut down when this object is destroyed.
    wxInitializer toolkit(argc, argv);
    RegisterImageHandlers();
    int missed = 0;
    for (SourceFormat format : {SourceFormat::Png, SourceFormat::Jpeg}) {
        const std::vector<MarkedSetting> settings = MarkedSettings(format);
        // Filled in the order of `settings`, so that all[i] below holds the figures of
        // settings[i].
        std::vector<RescaleSettings> measured;
        for (const MarkedSetting& setting : settings)
            measured.push_back(setting.settings);
        for (int percent : {50, 37, 25, 10}) {
            const std::vector<ResamplingFigures> all =
                MeasureResampling(measured, format, percent);
            for (size_t i = 0; i < settings.size(); ++i) {
                const MarkedSetting& setting = settings[i];
                std::printf("%-24s from %-4s at %2d%%: %s\n", setting.name, NameOf(format),
                            percent, DescribeFigures(all[i]).c_str());
                // The figures are printed at each factor, but the marks count only at the factors
                // the setting lists: one with percents {50, 25} is not judged at 37 or 10.
                if (std::count(setting.percents.begin(), setting.percents.end(), percent) == 0)
                    continue;
                for (const ResamplingMark& mark : setting.marks) {
                    // mark.figure is a pointer to a member of the figures, so one loop can check
                    // marks on different figures; atLeast tells whether the limit is a lower or an
                    // upper bound.
                    const bool met = mark.MetBy(all[i]);
                    missed += !met;
                    std::printf("    %-32s %8.3f %s %-6g %s\n", mark.what, all[i].*mark.figure,
                                mark.atLeast ? ">=" : "<=", mark.limit, met ? "met" : "MISSED");
                }
            }
        }
    }
    std::printf("%s\n", missed ? "Some quality marks missed." : "Every quality mark met.");
    return missed ? 1 : 0;
}
