#pragma once

#include <vector>

#include <wx/string.h>

#include "batch/formats/save_as.h"
#include "batch/pipeline/rescale_settings.h"
#include "batch/run/name_pattern.h"
#include "batch/run/shard.h"
#include "batch/run/size_preset.h"

// The most dots per inch a copy may be given: JPEG's JFIF density is 16 bits.
constexpr long kMostDotsPerInch = 65535;

// One rescale job: every image of the source goes, rescaled, into the
// destination folder under its own name and in its own format (unless the
// options below say otherwise).
struct BatchRequest {
    wxString source;       // a folder, or a folder followed by a name pattern
    wxString destination;  // an existing folder
    long width = 0;
    long height = 0;
    SizeMode mode = SizeMode::Pixel;
    bool subfolders = false;       // visit every subfolder, mirrored in the destination
    Fit fit = Fit::Stretch;        // pixel mode: stretch, fit inside, fill and cut, or fit and pad
    PadBackground background = {}; // the border of padded copies
    bool onlyShrink = false;       // an image already within the target is not enlarged
    SaveAs saveAs = SaveAs::Same;
    bool stripPrivate = false;  // leave out location, serial numbers, owner, maker notes
    long quality = 0;           // 1 to 100 for lossy outputs; 0: the source's own estimate
    long dpi = 0;               // the copies' print resolution; 0: the source's
    bool progressive = false;   // JPEG copies in progressive scans
    bool keepDates = false;     // each copy gets its source's dates
    long long maxBytes = 0;     // the largest file for lossy outputs; 0: no limit, < 0: unusable
    Shard shard = {};           // the whole listing by default
    // Two or more sizes to write every file in, each from the same decode,
    // in place of the one size above: each preset's copies go into a folder
    // of the destination named after it, unless the name pattern gives them
    // names of their own. A run of one size leaves this empty.
    std::vector<SizePreset> presets = {};
    ResamplingKernel kernel = kDefaultKernel;  // how pixels are resampled
    bool linearLight = false;                  // resampled in linear light
    bool sharpen = false;                      // mild sharpening after shrinking
    // Off only to measure what the fast paths gain (see RescaleSettings).
    bool speedups = true;
    // Files and folders chosen one by one (a file manager's selection); when
    // not empty, they stand in for `source`.
    std::vector<wxString> selection = {};
    // Each copy goes into its own source's folder; `destination` is unused.
    bool nextToOriginals = false;
    // The copy's name without its extension (see name_pattern.h).
    wxString namePattern = kPlainNamePattern;
    // A run of one size chosen as a preset: its name, which {preset} in the
    // name pattern stands for; empty for a size of the user's own.
    wxString presetName = {};
    // What {n} in the name pattern stands for in the first file listed.
    long startNumber = 1;
    // Every copy's colours converted to sRGB (see RescaleSettings).
    bool toSrgb = false;
    std::optional<Chroma> chroma;  // of JPEG copies and others (see RescaleSettings)

    // What is done to each image.
    RescaleSettings Settings() const
    {
        const Fit pixelFit = mode == SizeMode::Pixel ? fit : Fit::Stretch;
        return {{width, height, mode, pixelFit, onlyShrink}, speedups, stripPrivate, quality,
                maxBytes, {kernel, linearLight, sharpen}, background, dpi, progressive, toSrgb,
                chroma};
    }

    // What is done to each image for one of the presets: its size, its
    // filter (else the run's), and sRGB if either asks for it.
    RescaleSettings Settings(const SizePreset& preset) const
    {
        RescaleSettings settings = Settings();
        settings.size = preset.size;
        settings.resampling.kernel = preset.kernel.value_or(kernel);
        settings.toSrgb = toSrgb || preset.toSrgb;
        return settings;
    }

    // A copy that shares no string data with this one, for another thread:
    // wx strings are not safe to share between threads.
    BatchRequest CopyForThread() const
    {
        BatchRequest copy = *this;
        copy.source = source.Clone();
        copy.destination = destination.Clone();
        for (wxString& entry : copy.selection)
            entry = entry.Clone();
        copy.namePattern = namePattern.Clone();
        copy.presetName = presetName.Clone();
        for (SizePreset& preset : copy.presets)
            preset.name = preset.name.Clone();
        return copy;
    }
};
