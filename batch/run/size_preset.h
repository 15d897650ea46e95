#pragma once

#include <optional>
#include <vector>

#include <wx/string.h>

#include "batch/resample/resampling_kernel.h"
#include "batch/resample/target_size.h"

// A size under a name the user picks it by. The name also names the folder
// its copies go into when a run makes several sizes, so it must be one a
// folder can have.
struct SizePreset {
    wxString name;
    SizeRequest size;
    // Its copies' resampling; none: the run's.
    std::optional<ResamplingKernel> kernel = std::nullopt;
    // Its copies' colours converted to sRGB even where the run's are not
    // (see RescaleSettings::toSrgb).
    bool toSrgb = false;
};

// The presets of a first start: four sizes fitted inside a square (never
// enlarging) and half the size.
std::vector<SizePreset> BuiltInPresets();

// The preset of that name, compared without regard to case (as the folders
// named after them are on Windows); nullptr if there is none.
const SizePreset* FindPreset(const std::vector<SizePreset>& presets, const wxString& name);

// What a preset does, for a person: "fit inside 800 x 800 pixels, only shrink".
wxString DescribePresetSize(const SizeRequest& size);

// Why `name` cannot name the preset at `index` of `presets` (any other
// index, such as presets.size(), for a new one): empty, taken by another
// preset, with spaces at either end or control characters, or not a name a
// folder can have. Empty when it can.
wxString FindPresetNameProblem(const std::vector<SizePreset>& presets, const wxString& name,
                               size_t index);

// `name` with every control character and every character a folder's name
// cannot hold made a space, and spaces at either end taken away: what a
// name read from the store is made into.
wxString SanitisedPresetName(const wxString& name);
