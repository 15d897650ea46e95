#include "batch/run/preset_store.h"

#include <wx/config.h>
#include <wx/stdpaths.h>

namespace {

const char kGroup[] = "/Presets";

// Each preset is a group of its own, numbered from 1 in the list's order.
wxString PresetGroup(size_t number)
{
    return wxString::Format("%s/%zu/", kGroup, number);
}

// How a preset meets other proportions, as the store spells it.
const char* ShapeWord(Fit fit)
{
    switch (fit) {
    case Fit::Inside:
        return "fit";
    case Fit::Fill:
        return "fill";
    case Fit::Pad:
        return "pad";
    case Fit::Stretch:
        break;
    }
    return "stretch";
}

}  // namespace

std::unique_ptr<wxConfigBase> OpenSettingsStore()
{
    wxStandardPaths::Get().SetFileLayout(wxStandardPaths::FileLayout_XDG);
    return std::make_unique<wxConfig>("toskavel", wxEmptyString, wxEmptyString, wxEmptyString,
                                      wxCONFIG_USE_LOCAL_FILE);
}

std::vector<SizePreset> LoadPresets(const wxConfigBase& config)
{
    long count = 0;
    if (!config.Read(wxString(kGroup) + "/Count", &count))
        return BuiltInPresets();
    std::vector<SizePreset> presets;
    for (long number = 1; number <= count; ++number) {
        const wxString group = PresetGroup(number);
        SizePreset preset;
        preset.name = config.Read(group + "Name", wxString());
        preset.size.width = config.ReadLong(group + "Width", 0);
        preset.size.height = config.ReadLong(group + "Height", 0);
        preset.size.mode =
            config.Read(group + "Unit", wxString()) == "percent" ? SizeMode::Percentage
                                                                  : SizeMode::Pixel;
        const wxString shape = config.Read(group + "Shape", wxString());
        preset.size.fit = shape == "fit"    ? Fit::Inside
                          : shape == "fill" ? Fit::Fill
                          : shape == "pad"  ? Fit::Pad
                                            : Fit::Stretch;
        preset.size.onlyShrink = config.ReadBool(group + "OnlyShrink", false);
        if (preset.size.width > 0 && preset.size.height > 0 &&
            FindPresetNameProblem(presets, preset.name, presets.size()).empty())
            presets.push_back(preset);
    }
    return presets;
}

void SavePresets(wxConfigBase& config, const std::vector<SizePreset>& presets)
{
    config.DeleteGroup(kGroup);
    config.Write(wxString(kGroup) + "/Count", static_cast<long>(presets.size()));
    for (size_t i = 0; i < presets.size(); ++i) {
        const SizePreset& preset = presets[i];
        const wxString group = PresetGroup(i + 1);
        config.Write(group + "Name", preset.name);
        config.Write(group + "Width", preset.size.width);
        config.Write(group + "Height", preset.size.height);
        config.Write(group + "Unit",
                     wxString(preset.size.mode == SizeMode::Percentage ? "percent" : "pixels"));
        config.Write(group + "Shape", wxString(ShapeWord(preset.size.fit)));
        config.Write(group + "OnlyShrink", preset.size.onlyShrink);
    }
}
