#pragma once

#include <vector>

#include <wx/string.h>

// An entry of the settings store that no version of the program writes
// (edited by hand, cut short, from a damaged disk): where, and what it holds.
struct DamagedEntry {
    wxString key;  // such as "Presets/Count"
    wxString value;
};

// Copies the settings file `file` as it is to the one beside it named
// "<file>.damaged" (replacing an earlier copy), so that what was passed over
// is not lost once the settings are saved again; the copy's path, or empty
// when it cannot be made.
wxString KeepDamagedCopy(const wxString& file);

// For a person: which entries were passed over, and where the file's copy
// is (`copy` empty: no copy). Empty when nothing was damaged.
wxString DescribeDamagedSettings(const std::vector<DamagedEntry>& entries, const wxString& copy);
