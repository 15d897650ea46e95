/*
 * Carries the window's settings to and from a wxConfigBase, one named entry for each value, with
 * the presets left to LoadPresets() and SavePresets(). LoadSettings() and SaveSettings() must use
 * the same entry names and the same wording of values, or a choice silently falls back to its
 * default at the next start. SameChoices() is built on SaveSettings() too: it saves both sides to
 * text in memory and compares the texts, so an option that is not saved is not compared either.
 */
#include "main_window/remembered_settings.h"

#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/sstream.h>

#include "batch/formats/save_as.h"
#include "batch/run/name_pattern.h"
#include "batch/run/preset_store.h"

namespace {

// The format is stored by its command-line word, so that the entry reads the
// same whatever order the window lists the formats in.
SaveAs SaveAsFromWord(const wxString& word)
{
    // An empty or unknown word matches no row and gives Same, so a missing entry needs no test of
    // its own.
    for (const SaveAsChoice& choice : kSaveAsChoices)
        if (word == choice.word)
            return choice.format;
    return SaveAs::Same;
}

// The entries SaveSettings() writes for `settings`, but where the window
// stood: every choice, also those of options added later.
wxString SavedChoices(RememberedSettings settings)
{
    // The settings came by value, so clearing the position leaves the caller's alone; without one,
    // SaveSettings() writes no WindowX or WindowY.
    settings.position.reset();
    // A wxFileConfig read from an empty stream starts with no entries and has no file behind it,
    // so the Flush() in SaveSettings() leaves the disk untouched.
    wxStringInputStream nothing(wxEmptyString);
    wxFileConfig store(nothing);
    SaveSettings(store, settings);
    wxStringOutputStream saved;
    store.Save(saved);
    return saved.GetString();
}

}  // namespace

RememberedSettings LoadSettings(const wxConfigBase& config)
{
    RememberedSettings settings;
    settings.source = config.Read("Source", wxString());
    settings.destination = config.Read("Destination", wxString());
    settings.width = config.Read("Width", wxString());
    settings.height = config.Read("Height", wxString());
    // Anything but 1 becomes 0, so a stored 7 cannot select a radio button that does not exist.
    settings.mode = config.ReadLong("Mode", 0) == 1 ? 1 : 0;
    settings.subfolders = config.ReadBool("IncludeSubfolders", false);
    // Filling and padding came after "Keep proportions", which keeps its entry.
    if (config.ReadBool("Fill", false))
        settings.fit = Fit::Fill;
    else if (config.ReadBool("Pad", false))
        settings.fit = Fit::Pad;
    else if (config.ReadBool("KeepProportions", false))
        settings.fit = Fit::Inside;
    settings.onlyShrink = config.ReadBool("OnlyShrink", false);
    // By its command-line name, as the format.
    settings.kernel = KernelNamed(config.Read("Resampling", wxString()).ToStdString())
                          .value_or(kDefaultKernel);
    settings.linearLight = config.ReadBool("LinearLight", false);
    settings.sharpen = config.ReadBool("Sharpen", false);
    settings.saveAs = SaveAsFromWord(config.Read("SaveAs", wxString()));
    settings.stripPrivate = config.ReadBool("RemovePrivateDetails", false);
    settings.nextToOriginals = config.ReadBool("NextToOriginals", false);
    // The default pattern depends on nextToOriginals, so that entry has to be read before this
    // one.
    settings.namePattern =
        config.Read("FileName", DefaultNamePattern(settings.nextToOriginals));
    settings.keepDates = config.ReadBool("KeepFileDates", false);
    settings.limitSize = config.ReadBool("LimitSize", false);
    // The fallback is the member's own initial value, which keeps the default text in one place,
    // the struct.
    settings.maxKilobytes = config.Read("MaxKilobytes", settings.maxKilobytes);
    // Not checked here: a stored 83 is loaded as it is, and QualityOption::Apply() then shows
    // "Same as the source" because its list has no such quality.
    settings.quality = config.ReadLong("Quality", 0);
    // By its command-line name; empty for the source's.
    settings.chroma = ChromaFromWord(config.Read("Chroma", wxString()));
    settings.toSrgb = config.ReadBool("ConvertToSrgb", false);
    settings.setResolution = config.ReadBool("SetResolution", false);
    settings.dotsPerInch = config.Read("DotsPerInch", settings.dotsPerInch);
    settings.progressive = config.ReadBool("ProgressiveJpeg", false);
    StoredPresets stored = LoadPresets(config);
    settings.presets = std::move(stored.presets);
    settings.damaged = std::move(stored.damaged);
    settings.chosenPreset = config.Read("Size", wxString());
    // Preset names cannot hold '|'.
    for (const wxString& name : wxSplit(config.Read("SeveralSizes", wxString()), '|', '\0'))
        settings.tickedPresets.push_back(name);
    // Both coordinates must be there; with one alone the position stays empty.
    long x = 0, y = 0;
    if (config.Read("WindowX", &x) && config.Read("WindowY", &y))
        settings.position = wxPoint(x, y);
    return settings;
}

void SaveSettings(wxConfigBase& config, const RememberedSettings& settings)
{
    config.Write("Source", settings.source);
    config.Write("Destination", settings.destination);
    config.Write("Width", settings.width);
    config.Write("Height", settings.height);
    config.Write("Mode", static_cast<long>(settings.mode));
    config.Write("IncludeSubfolders", settings.subfolders);
    // One fit is spread over three flags, at most one of them true: Pad writes false, false, true,
    // and Stretch writes false for all three. LoadSettings() takes the first true one in the order
    // Fill, Pad, KeepProportions.
    config.Write("KeepProportions", settings.fit == Fit::Inside);
    config.Write("Fill", settings.fit == Fit::Fill);
    config.Write("Pad", settings.fit == Fit::Pad);
    config.Write("OnlyShrink", settings.onlyShrink);
    config.Write("Resampling", wxString(NameOf(settings.kernel)));
    config.Write("LinearLight", settings.linearLight);
    config.Write("Sharpen", settings.sharpen);
    config.Write("SaveAs", wxString(ChoiceOf(settings.saveAs).word));
    config.Write("RemovePrivateDetails", settings.stripPrivate);
    config.Write("NextToOriginals", settings.nextToOriginals);
    config.Write("FileName", settings.namePattern);
    config.Write("KeepFileDates", settings.keepDates);
    config.Write("LimitSize", settings.limitSize);
    config.Write("MaxKilobytes", settings.maxKilobytes);
    config.Write("Quality", settings.quality);
    config.Write("Chroma", settings.chroma ? WordOfChroma(*settings.chroma) : wxString());
    config.Write("ConvertToSrgb", settings.toSrgb);
    config.Write("SetResolution", settings.setResolution);
    config.Write("DotsPerInch", settings.dotsPerInch);
    config.Write("ProgressiveJpeg", settings.progressive);
    SavePresets(config, settings.presets);
    config.Write("Size", settings.chosenPreset);
    // The '\0' turns escaping off, as in the wxSplit() of LoadSettings(); the two calls must agree
    // on separator and escape for the names to come back unchanged.
    config.Write("SeveralSizes", wxJoin(wxArrayString(settings.tickedPresets.size(),
                                                      settings.tickedPresets.data()),
                                        '|', '\0'));
    // Without a position, coordinates already in the store stay as they were.
    if (settings.position) {
        config.Write("WindowX", static_cast<long>(settings.position->x));
        config.Write("WindowY", static_cast<long>(settings.position->y));
    }
    config.Flush();
}

bool SameChoices(const RememberedSettings& a, const RememberedSettings& b)
{
    return SavedChoices(a) == SavedChoices(b);
}
