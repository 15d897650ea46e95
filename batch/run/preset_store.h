#pragma once

#include <memory>
#include <vector>

#include "batch/run/settings_damage.h"
#include "batch/run/size_preset.h"

#include <wx/fileconf.h>

// The store both programs keep their settings in: the registry on Windows
// (HKEY_CURRENT_USER\Software\toskavel), ~/.config/toskavel.conf elsewhere.
// Only wxBase's configuration classes: no window code.
std::unique_ptr<wxConfigBase> OpenSettingsStore();

// A store kept in a file, which it can name.
class FileSettingsStore : public wxFileConfig {
public:
    explicit FileSettingsStore(const wxString& file);
    const wxString& File() const { return m_file; }

private:
    wxString m_file;
};

// The file `config` is kept in; empty for one that is no FileSettingsStore
// (such as the registry).
wxString SettingsFileOf(const wxConfigBase& config);

// At most this many presets are read: a store asking for more is damaged.
constexpr long kMostPresets = 1000;

// The presets kept in the store, in the order of their numbers; the
// built-in ones while none were ever kept. What a person could not have
// made is passed over and named in `damaged`: a count that is missing, no
// number, out of range or lower than the presets there (those there are read, up to
// kMostPresets), a size that is no number from 1 to kMaxSide, a name that
// is empty or taken. A name holding control characters, separators or
// spaces at either end is read with them made spaces and trimmed.
struct StoredPresets {
    std::vector<SizePreset> presets;
    std::vector<DamagedEntry> damaged;
};
StoredPresets LoadPresets(const wxConfigBase& config);
void SavePresets(wxConfigBase& config, const std::vector<SizePreset>& presets);
