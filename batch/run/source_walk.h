#pragma once

#include <memory>
#include <vector>

#include <wx/string.h>

#include "batch/run/source_listing.h"

// The order of paths within a source: by name, letters of either case
// together; then exactly.
bool ComesBeforeInListing(const wxString& a, const wxString& b);

// One file of a source, as the walk gives it.
struct WalkedFile {
    wxString path;      // full path
    wxString relative;  // its path within the source
    // Full paths of every file of its folder that the walk gives, the same
    // list for each of them: shared, so that a change of folder shows.
    std::shared_ptr<const std::vector<wxString>> folderFiles;
    size_t depth = 0;  // 0 for the files of the source folder itself
};

// Gives the files of a source in the listing's order (by path within the
// source, letters of either case together), reading one folder at a time:
// each folder is read in full when the walk reaches it, and only the
// folders on the way down to it are held, so the first file comes at once
// however large the tree is. What is listed is what ListSourceFiles lists.
class SourceWalk {
public:
    SourceWalk(const SourceSpec& spec, const ListingOptions& options);

    bool Readable() const { return m_readable; }
    // The next file; false when there are no more.
    bool Next(WalkedFile& file);
    // Files found so far, given or still to give: all of them once the walk
    // has read its last folder.
    size_t Found() const { return m_found; }

private:
    struct Entry {
        wxString name;
        bool folder = false;
    };
    struct Folder {
        wxString path;
        wxString relative;
        std::vector<Entry> entries;  // files and subfolders in the listing's order
        size_t next = 0;
        std::shared_ptr<const std::vector<wxString>> files;
    };

    bool Enter(const wxString& path, const wxString& relative);
    wxString Within(const Folder& folder, const wxString& name) const;

    SourceSpec m_spec;
    ListingOptions m_options;
    std::vector<Folder> m_folders;  // from the source folder down to the one being read
    size_t m_found = 0;
    bool m_readable = true;
};
