/*
 * Supplies the built-in size presets, looks presets up by name, describes their sizes and keeps
 * the rules for their names. Names are handled in two ways: one function explains why a name is
 * refused, the other turns a name into one without the forbidden characters. Both use the same
 * character list and control test, so a change to either reaches both.
 */
#include "batch/run/size_preset.h"

#include <cstring>

#include <wx/intl.h>

namespace {

SizePreset Square(const char* name, long side)
{
    SizeRequest size;
    size.width = side;
    size.height = side;
    size.fit = Fit::Inside;
    size.onlyShrink = true;
    return {name, size};
}

// Forbidden in a file name on Windows; '/' on every system.
const char kForbiddenInNames[] = "/\\:*?\"<>|";

// C0 and C1 controls and DEL: they would end a line of --list-presets, or
// move a terminal's cursor, and have no place in a folder's name.
bool IsControl(wxUniChar c)
{
    // Covers 0x00 to 0x1f and 0x7f to 0x9f; 0xa0, the no-break space, is the first character after
    // them that passes.
    const wxUint32 code = c.GetValue();
    return code < 0x20 || (code >= 0x7f && code < 0xa0);
}

bool HoldsControl(const wxString& name)
{
    for (wxUniChar c : name)
        if (IsControl(c))
            return true;
    return false;
}

}  // namespace

std::vector<SizePreset> BuiltInPresets()
{
    SizeRequest half;
    half.width = 50;
    half.height = 50;
    half.mode = SizeMode::Percentage;
    // The names are words of the command line and names of folders, the
    // same in every language, like the format words; the window shows them
    // translated.
    return {Square(wxTRANSLATE("Thumbnail"), 200), Square(wxTRANSLATE("Small"), 800),
            Square(wxTRANSLATE("Medium"), 1280), Square(wxTRANSLATE("Large"), 1920),
            {wxTRANSLATE("Half"), half}};
}

const SizePreset* FindPreset(const std::vector<SizePreset>& presets, const wxString& name)
{
    for (const SizePreset& preset : presets)
        if (preset.name.IsSameAs(name, false))
            return &preset;
    return nullptr;
}

wxString DescribePresetSize(const SizeRequest& size)
{
    wxString text;
    // The mode is tested first because the fit plays no part in the text for a percentage.
    if (size.mode == SizeMode::Percentage)
        text = wxString::Format(_("%ld%% x %ld%% of each image's size"), size.width, size.height);
    else if (size.fit == Fit::Inside)
        text = wxString::Format(_("fit inside %ld x %ld pixels"), size.width, size.height);
    else if (size.fit == Fit::Fill)
        text = wxString::Format(_("fill %ld x %ld pixels, cut around the centre"), size.width,
                                size.height);
    else if (size.fit == Fit::Pad)
        text = wxString::Format(_("fit inside %ld x %ld pixels, padded to that size"),
                                size.width, size.height);
    else
        text = wxString::Format(_("%ld x %ld pixels"), size.width, size.height);
    if (size.onlyShrink)
        text += _(", only shrink");
    return text;
}

wxString FindPresetNameProblem(const std::vector<SizePreset>& presets, const wxString& name,
                               size_t index)
{
    const wxString trimmed = wxString(name).Trim(true).Trim(false);
    if (trimmed.empty())
        return _("A preset needs a name.");
    // Tested before the spaces at the ends, because Trim also takes away tabs and line breaks:
    // "Small" followed by a line break would otherwise be blamed on a space. The untrimmed name is
    // searched for the same reason.
    if (HoldsControl(name))
        return _("A preset's name cannot hold control characters, such as a line break or a tab.");
    if (trimmed != name)
        return _("A preset's name cannot begin or end with a space.");
    if (name.find_first_of(kForbiddenInNames) != wxString::npos || name == "." || name == "..")
        return wxString::Format(
            _("\"%s\" cannot be a preset's name: it names a folder, which cannot hold %s."),
            name, kForbiddenInNames);
    // Skipping the preset's own index lets "small" be renamed to "Small", which would otherwise
    // clash with itself. An index of presets.size() skips none, as a new preset needs.
    for (size_t i = 0; i < presets.size(); ++i)
        if (i != index && presets[i].name.IsSameAs(name, false))
            return wxString::Format(_("There is already a preset named \"%s\"."), presets[i].name);
    return wxString();
}

wxString SanitisedPresetName(const wxString& name)
{
    wxString sanitised;
    for (wxUniChar c : name) {
        // The ASCII test must come before the cast, which could cut a wider character down to a
        // forbidden one: U+013A would become 0x3A, the colon.
        const bool forbidden =
            c.IsAscii() && std::strchr(kForbiddenInNames, static_cast<char>(c.GetValue()));
        sanitised << (IsControl(c) || forbidden ? wxUniChar(' ') : c);
    }
    // Trimmed only now, since a replaced character at either end has just become a space: ":a/b"
    // turns into " a b" and then "a b". A name made only of such characters comes out empty.
    return sanitised.Trim(true).Trim(false);
}
