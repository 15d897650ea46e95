/*
 * Saves a settings file that held unusable entries and words the message about them. The copy is
 * made only when the file can be read and no identical copy is there yet. It is written under a
 * temporary name and then moved into place.
 */
#include "batch/run/settings_damage.h"

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/intl.h>

#include "batch/run/replace_file.h"

namespace {

// A file of thousands of bad entries is named by its first few.
constexpr size_t kMostNamedEntries = 5;

bool ReadWhole(const wxString& path, wxString& bytes)
{
    if (!wxFileExists(path))
        return false;
    // ISO 8859-1 gives every byte a character of its own, so damaged text that is not valid UTF-8
    // still loads and two files compare byte for byte.
    wxFFile file(path, "rb");
    return file.IsOpened() && file.ReadAll(&bytes, wxConvISO8859_1);
}

}  // namespace

wxString KeepDamagedCopy(const wxString& file)
{
    wxString damaged;
    if (file.empty() || !ReadWhole(file, damaged))
        return wxString();
    const wxString copy = file + ".damaged";
    wxString kept;
    if (ReadWhole(copy, kept) && kept == damaged)
        return copy;
    // Written beside it, then put in place in one step.
    const wxString temporary = copy + ".new";
    wxString reason;
    // If either step fails, the temporary file goes and an earlier copy stays as it was.
    if (!wxCopyFile(file, temporary, true) || !ReplaceFileWith(copy, temporary, reason)) {
        wxRemoveFile(temporary);
        return wxString();
    }
    return copy;
}

wxString DescribeDamagedSettings(const std::vector<DamagedEntry>& entries, const wxString& copy)
{
    if (entries.empty())
        return wxString();
    wxString named;
    // With seven entries, five are written as key=value and ", ..." stands for the other two.
    for (size_t i = 0; i < entries.size() && i < kMostNamedEntries; ++i)
        named << (i ? ", " : "") << entries[i].key << "=" << entries[i].value;
    if (entries.size() > kMostNamedEntries)
        named << ", ...";
    wxString text =
        wxString::Format(_("Some settings cannot be used and were passed over: %s."), named);
    if (!copy.empty())
        text << " "
             << wxString::Format(_("A copy of the settings file as it was is kept as \"%s\"."),
                                 copy);
    return text;
}
