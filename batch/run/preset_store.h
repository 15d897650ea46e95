#pragma once

#include <memory>
#include <vector>

#include "batch/run/size_preset.h"

class wxConfigBase;

// The store both programs keep their settings in: the registry on Windows
// (HKEY_CURRENT_USER\Software\toskavel), ~/.config/toskavel.conf elsewhere.
// Only wxBase's configuration classes: no window code.
std::unique_ptr<wxConfigBase> OpenSettingsStore();

// The presets kept in the store, in their order; the built-in ones while
// none were ever kept. An entry a person could not have made (a bad number,
// a name that is empty or taken) is passed over.
std::vector<SizePreset> LoadPresets(const wxConfigBase& config);
void SavePresets(wxConfigBase& config, const std::vector<SizePreset>& presets);
