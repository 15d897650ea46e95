/*
 * Sorts paths into folders, files, things that are neither, and missing ones, then offers the
 * usable ones as one list and words a message about the rest.
 */
#include "batch/run/given_paths.h"

#include <wx/filename.h>
#include <wx/intl.h>

std::vector<wxString> GivenPaths::Usable() const
{
    // Folders come before files, whatever order they were given in.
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
        // The last test is reached only by what exists but is neither folder nor file, such as a
        // device. Usable paths are stored absolute, the others as given, so messages repeat the
        // user's own wording.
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

wxString DescribeUnusablePaths(const GivenPaths& paths)
{
    wxString text;
    // The line break goes only between entries, so the text stays empty when nothing was left out.
    const auto add = [&text](const wxString& line) { text += (text.empty() ? "" : "\n") + line; };
    for (const wxString& path : paths.missing)
        add(wxString::Format(_("\"%s\" was left out: it does not exist."), path));
    for (const wxString& path : paths.neither)
        add(wxString::Format(_("\"%s\" was left out: it is neither a file nor a folder."), path));
    return text;
}
