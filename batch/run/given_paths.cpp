/*
 * Sorts paths into folders, files and those that cannot be used, and words the messages about the
 * latter; SortOutPaths does the disk lookups, and the rest works from its result alone.
 */
#include "batch/run/given_paths.h"

#include <wx/filename.h>
#include <wx/intl.h>

std::vector<wxString> GivenPaths::Usable() const
{
    std::vector<wxString> usable = folders;
    usable.insert(usable.end(), files.begin(), files.end());
    return usable;
}

GivenPaths SortOutPaths(const std::vector<wxString>& paths)
{
    GivenPaths sorted;
    for (const wxString& path : paths) {
        wxFileName name(path);
        name.MakeAbsolute();
        const wxString absolute = name.GetFullPath();
        // The last test accepts whatever exists, so it must follow those for folders and files.
        // Usable paths are kept absolute, so that a later change of working folder does not
        // redirect them.
        if (wxFileName::DirExists(path))
            sorted.folders.push_back(absolute);
        else if (wxFileName::FileExists(path))
            sorted.files.push_back(absolute);
        else if (wxFileName::Exists(path, wxFILE_EXISTS_ANY))
            sorted.neither.push_back(path);
        else
            sorted.missing.push_back(path);
    }
    return sorted;
}

// A file manager may hand over thousands of paths at once: a dialog of
// thousands of lines helps no one, and takes the toolkit minutes to lay out.
std::vector<wxString> DescribeUnusablePaths(const GivenPaths& paths)
{
    std::vector<wxString> messages;
    const auto add = [&messages](const wxString& message) {
        if (messages.size() < kMostNamedUnusablePaths)
            messages.push_back(message);
    };
    for (const wxString& path : paths.missing)
        add(wxString::Format(_("\"%s\" was left out: it does not exist."), path));
    for (const wxString& path : paths.neither)
        add(wxString::Format(_("\"%s\" was left out: it is neither a file nor a folder."), path));
    // With 20 missing and 15 of neither kind, the first loop adds 20 messages, the second 10, and
    // `more` is 5: 31 messages in all.
    const size_t unusable = paths.missing.size() + paths.neither.size();
    if (unusable > kMostNamedUnusablePaths) {
        const size_t more = unusable - kMostNamedUnusablePaths;
        messages.push_back(wxString::Format(
            wxPLURAL("%zu more path was left out.", "%zu more paths were left out.", more), more));
    }
    return messages;
}
