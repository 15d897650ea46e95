#pragma once

#include <vector>

#include <wx/string.h>

// The folder and name pattern that a source text stands for: an existing
// folder (with or without a trailing separator) means all of its files;
// anything else is a folder followed by a name pattern with wildcards.
struct SourceSpec {
    wxString folder;
    wxString pattern;  // empty: every name
};

SourceSpec SplitSource(const wxString& source);

struct SourceListing {
    std::vector<wxString> paths;  // full paths of the files, sorted by name
    wxString problem;             // why the folder could not be listed, if so
};

// Lists the plain files that the source stands for; folders and hidden files
// are left out.
SourceListing ListSourceFiles(const wxString& source);
