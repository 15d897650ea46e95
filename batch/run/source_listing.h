#pragma once

#include <vector>

#include <wx/string.h>

#include "batch/run/shard.h"

// The folder and name pattern that a source text stands for: an existing
// folder (with or without a trailing separator) means all of its files;
// anything else is a folder followed by a name pattern with wildcards.
struct SourceSpec {
    wxString folder;
    wxString pattern;  // empty: every name
};

SourceSpec SplitSource(const wxString& source);

struct ListingOptions {
    // Every subfolder too, except hidden ones, links to folders and `skipped`.
    bool subfolders = false;
    wxString skipped;  // a folder never to list (the destination)
    Shard shard;       // only the files of this part
};

struct SourceListing {
    SourceSpec spec;
    std::vector<wxString> paths;     // full paths of the files, sorted by `relative`
    std::vector<wxString> relative;  // the same files' paths within the folder
    bool readable = true;            // false: the folder could not be listed
};

// Lists the plain files that the source stands for; folders and hidden files
// are left out, and so are subfolders unless the options ask for them. The
// name pattern applies to the files of every folder.
SourceListing ListSourceFiles(const wxString& source, const ListingOptions& options = {});

// Lists what a selection stands for: each file as it is (a hidden one too:
// it was chosen), known by its name alone, and the files of each folder as
// ListSourceFiles lists them, known by their paths within it. Entries are
// taken in the order of their paths. A folder that cannot be listed makes
// the listing unreadable (`spec.folder` names it); the others still count.
SourceListing ListSelection(const std::vector<wxString>& entries,
                            const ListingOptions& options = {});
