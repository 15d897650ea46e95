/*
 * Keeps the user's size presets in a wxConfig store, as numbered groups beside a count.
 * LoadPresets collects the group numbers, reads each group, lists entries it finds damaged and
 * leaves out a preset whose size or name cannot be used. SavePresets deletes everything stored and
 * writes the list afresh. The two have to agree on entry names and on the words for unit and
 * shape. OpenSettingsStore chooses the kind of store for the platform, and SettingsFileOf gives
 * the file's path where the store is a FileSettingsStore.
 */
#include "batch/run/preset_store.h"

#include <algorithm>

#include <wx/config.h>
#include <wx/stdpaths.h>

#include "batch/base/pixel_size.h"

namespace {

const char kGroup[] = "/Presets";

// Each preset is a group of its own, numbered from 1 in the list's order.
wxString PresetGroup(size_t number)
{
    // Number 3 gives "/Presets/3/": absolute, and ending in a slash so that an entry's name can be
    // added directly.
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
    // Stretch is also what LoadPresets takes for a shape word it does not know.
    return "stretch";
}

// The numbers of the preset groups in the store, in order: the first
// kMostPresets of them.
std::vector<long> PresetNumbers(const wxConfigBase& config)
{
    std::vector<long> numbers;
    // Group listing works on the store's current path, so this enters the presets group and goes
    // back when the function ends. The final slash matters: without it the last part would count
    // as an entry name and the parent would be listed.
    const wxConfigPathChanger inPresets(&config, wxString(kGroup) + "/");
    wxString name;
    long cookie = 0;
    for (bool more = config.GetFirstGroup(name, cookie); more;
         more = config.GetNextGroup(name, cookie)) {
        // Groups whose names are not whole numbers from 1 up are passed over.
        long number = 0;
        if (name.ToLong(&number) && number >= 1)
            numbers.push_back(number);
    }
    // Sorted as numbers, so 10 comes after 2, and before the cut, so that the lowest numbers are
    // the ones kept.
    std::sort(numbers.begin(), numbers.end());
    if (numbers.size() > static_cast<size_t>(kMostPresets))
        numbers.resize(static_cast<size_t>(kMostPresets));
    return numbers;
}

// The entry `key` as a whole number from `least` to `most`; false, with
// the entry named in `damaged`, when it is anything else.
bool ReadNumber(const wxConfigBase& config, const wxString& key, long least, long most,
                long& number, std::vector<DamagedEntry>& damaged)
{
    // A missing entry reads as empty text, which is no number, so it counts as damaged too. After
    // a false result `number` may hold a value out of range and must not be used.
    const wxString text = config.Read(key, wxString());
    if (text.ToLong(&number) && number >= least && number <= most)
        return true;
    // Mid(1) drops the leading slash: "/Presets/2/Width" is listed as "Presets/2/Width".
    damaged.push_back({key.Mid(1), text});
    return false;
}

}  // namespace

// The style asks for the local file alone, and the path is kept because SettingsFileOf hands it
// out later.
FileSettingsStore::FileSettingsStore(const wxString& file)
    : wxFileConfig(wxEmptyString, wxEmptyString, file, wxEmptyString, wxCONFIG_USE_LOCAL_FILE),
      m_file(file)
{
}

wxString SettingsFileOf(const wxConfigBase& config)
{
    // Any other kind of store, such as the wxConfig opened on Windows, fails the cast and gives an
    // empty path.
    const auto* store = dynamic_cast<const FileSettingsStore*>(&config);
    return store ? store->File() : wxString();
}

std::unique_ptr<wxConfigBase> OpenSettingsStore()
{
#ifdef __WINDOWS__
    return std::make_unique<wxConfig>("toskavel", wxEmptyString, wxEmptyString, wxEmptyString,
                                      wxCONFIG_USE_LOCAL_FILE);
#else
    // Set before the file name is asked for, so that the name follows this layout.
    // wxStandardPaths::Get returns one shared object, so the choice holds for the rest of the
    // program.
    wxStandardPaths::Get().SetFileLayout(wxStandardPaths::FileLayout_XDG);
    return std::make_unique<FileSettingsStore>(wxFileConfig::GetLocalFileName("toskavel"));
#endif
}

// The groups there are read rather than those the count names, so that a
// count cut short loses nothing and a huge one costs nothing.
StoredPresets LoadPresets(const wxConfigBase& config)
{
    StoredPresets stored;
    const wxString countKey = wxString(kGroup) + "/Count";
    const std::vector<long> numbers =
        config.HasGroup(kGroup) ? PresetNumbers(config) : std::vector<long>();
    // The built-in presets appear only when nothing was ever stored. A list the user emptied is
    // saved with a count of 0 and stays empty.
    if (!config.HasEntry(countKey) && numbers.empty()) {
        stored.presets = BuiltInPresets();
        return stored;
    }
    long count = 0;
    // The count serves only as a check: with groups up to 4 and a count of 2 the count is listed
    // as damaged, yet all the groups are read. A count that is no valid number is listed by
    // ReadNumber itself, and the short circuit keeps it from being listed twice.
    if (ReadNumber(config, countKey, 0, kMostPresets, count, stored.damaged) &&
        !numbers.empty() && numbers.back() > count)
        stored.damaged.push_back({countKey.Mid(1), config.Read(countKey, wxString())});
    for (long number : numbers) {
        const wxString group = PresetGroup(number);
        SizePreset preset;
        const wxString name = config.Read(group + "Name", wxString());
        preset.name = SanitisedPresetName(name);
        // A name that had to be changed is listed as it was stored, while the preset goes on under
        // its sanitised name.
        if (preset.name != name)
            stored.damaged.push_back({group.Mid(1) + "Name", name});
        // A single & on purpose: && would skip the height after a bad width, and only one of two
        // damaged entries would be listed.
        const bool sized =
            ReadNumber(config, group + "Width", 1, kMaxSide, preset.size.width, stored.damaged) &
            ReadNumber(config, group + "Height", 1, kMaxSide, preset.size.height, stored.damaged);
        // Any word but "percent", or none, means pixels, and is not listed as damage.
        preset.size.mode =
            config.Read(group + "Unit", wxString()) == "percent" ? SizeMode::Percentage
                                                                  : SizeMode::Pixel;
        const wxString shape = config.Read(group + "Shape", wxString());
        preset.size.fit = shape == "fit"    ? Fit::Inside
                          : shape == "fill" ? Fit::Fill
                          : shape == "pad"  ? Fit::Pad
                                            : Fit::Stretch;
        preset.size.onlyShrink = config.ReadBool(group + "OnlyShrink", false);
        preset.kernel = KernelNamed(config.Read(group + "Filter", wxString()).ToStdString());
        preset.toSrgb = config.ReadBool(group + "ConvertToSrgb", false);
        // Without a valid width and height the preset is dropped; ReadNumber has already listed
        // the entries at fault.
        if (!sized)
            continue;
        // The name is checked against the presets accepted so far, and one that is refused drops
        // its preset. The refusal is listed only if sanitising left the name alone, because a
        // changed name was listed above.
        if (FindPresetNameProblem(stored.presets, preset.name, stored.presets.size()).empty())
            stored.presets.push_back(preset);
        else if (preset.name == name)
            stored.damaged.push_back({group.Mid(1) + "Name", name});
    }
    return stored;
}

void SavePresets(wxConfigBase& config, const std::vector<SizePreset>& presets)
{
    // Loading goes by the groups it finds, not by the count, so the old ones have to go first:
    // saving two presets over five would otherwise bring back numbers 3 to 5.
    config.DeleteGroup(kGroup);
    config.Write(wxString(kGroup) + "/Count", static_cast<long>(presets.size()));
    for (size_t i = 0; i < presets.size(); ++i) {
        const SizePreset& preset = presets[i];
        // Numbers follow the list from 1, and LoadPresets sorts by them, so the order survives.
        const wxString group = PresetGroup(i + 1);
        config.Write(group + "Name", preset.name);
        config.Write(group + "Width", preset.size.width);
        config.Write(group + "Height", preset.size.height);
        config.Write(group + "Unit",
                     wxString(preset.size.mode == SizeMode::Percentage ? "percent" : "pixels"));
        config.Write(group + "Shape", wxString(ShapeWord(preset.size.fit)));
        config.Write(group + "OnlyShrink", preset.size.onlyShrink);
        // Filter and ConvertToSrgb are written only when set. Their absence carries the meaning,
        // which holds because deleting the group left no older entry behind.
        if (preset.kernel)
            config.Write(group + "Filter", wxString(NameOf(*preset.kernel)));
        if (preset.toSrgb)
            config.Write(group + "ConvertToSrgb", true);
    }
}
