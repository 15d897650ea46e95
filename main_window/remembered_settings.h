#pragma once

#include <optional>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "batch/formats/chroma.h"
#include "batch/formats/save_as.h"
#include "batch/resample/resampling_kernel.h"
#include "batch/resample/target_size.h"
#include "batch/run/settings_damage.h"
#include "batch/run/size_preset.h"

class wxConfigBase;

// What the window brings back at its next start: the texts of the four
// boxes as typed, the mode, the options, the presets and where the window
// stood.
struct RememberedSettings {
    wxString source;
    wxString destination;
    wxString width;   // the text after "Width:"
    wxString height;  // the text after "Height:"
    int mode = 0;     // the radio box's selection
    bool subfolders = false;
    Fit fit = Fit::Stretch;
    bool onlyShrink = false;
    ResamplingKernel kernel = kDefaultKernel;  // "Resampling:"
    bool linearLight = false;                  // "Linear light" ticked
    bool sharpen = false;                      // "Sharpen" ticked
    SaveAs saveAs = SaveAs::Same;
    bool stripPrivate = false;
    bool nextToOriginals = false;
    wxString namePattern;  // the "File name:" pattern
    bool keepDates = false;
    bool limitSize = false;           // "At most" ticked
    wxString maxKilobytes = "500";    // the text of its box
    long quality = 0;                 // "Quality:"; 0: "Same as the source"
    std::optional<Chroma> chroma;     // "Chroma:"; nothing: "Same as the source"
    bool toSrgb = false;              // "Convert colours to sRGB" ticked
    bool setResolution = false;       // "Print resolution" ticked
    wxString dotsPerInch = "300";     // the text of its box
    bool progressive = false;         // "Progressive JPEG"
    std::vector<SizePreset> presets = BuiltInPresets();
    wxString chosenPreset;                // after "Size:"; empty for "Custom"
    std::vector<wxString> tickedPresets;  // the several sizes of one run
    std::optional<wxPoint> position;
    // As read: the entries passed over as damaged (see LoadPresets); never saved.
    std::vector<DamagedEntry> damaged;
};

// Missing or unknown entries give the defaults, as at a first start.
RememberedSettings LoadSettings(const wxConfigBase& config);
void SaveSettings(wxConfigBase& config, const RememberedSettings& settings);

// Whether the two hold the same choices of the user: everything that is
// saved but where the window stood (which the window manager may change
// unasked).
bool SameChoices(const RememberedSettings& a, const RememberedSettings& b);
