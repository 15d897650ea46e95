/*
 * Turns a source text or a selection into full paths and paths within the source, running each
 * SourceWalk to its end. The two lists grow together, so one index means the same file in both.
 */
#include "batch/run/source_listing.h"

#include <algorithm>

#include <wx/filename.h>

#include "batch/run/source_walk.h"

SourceSpec SplitSource(const wxString& source)
{
    // Tested first: otherwise an existing folder "photos" would be split into the working
    // directory and the pattern "photos".
    if (!source.empty() && wxFileName::DirExists(source))
        return {source, wxString()};
    const wxFileName name(source);
    wxString folder = name.GetPath();
    if (folder.empty() && !source.empty() && wxFileName::IsPathSeparator(source[0]))
        folder = source.Left(1);  // "/*.png": the root folder
    if (folder.empty())
        folder = wxFileName::GetCwd();
    return {folder, name.GetFullName()};
}

namespace {

// Adds what the walk gives, in its order.
void AddWalked(SourceWalk& walk, SourceListing& listing)
{
    WalkedFile file;
    while (walk.Next(file)) {
        listing.paths.push_back(file.path);
        listing.relative.push_back(file.relative);
    }
}

}  // namespace

SourceListing ListSourceFiles(const wxString& source, const ListingOptions& options)
{
    SourceListing listing;
    listing.spec = SplitSource(source);
    SourceWalk walk(listing.spec, options);
    listing.readable = walk.Readable();
    AddWalked(walk, listing);
    return listing;
}

SourceListing ListSelection(const std::vector<wxString>& entries, const ListingOptions& options)
{
    std::vector<wxString> sorted = entries;
    std::sort(sorted.begin(), sorted.end(), ComesBeforeInListing);
    // unique drops only equal neighbours, which the sort has brought together; paths that differ
    // in case both stay.
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    SourceListing listing;
    for (const wxString& entry : sorted) {
        // Whatever is not an existing folder is taken as a file, with no check that it exists.
        if (!wxFileName::DirExists(entry)) {
            const wxString name = wxFileName(entry).GetFullName();
            if (InShard(options.shard, name)) {
                listing.paths.push_back(entry);
                listing.relative.push_back(name);
            }
            continue;
        }
        SourceWalk walk({entry, wxString()}, options);
        if (!walk.Readable()) {
            // When several folders cannot be read, the last of them is the one named.
            listing.readable = false;
            listing.spec.folder = entry;
        }
        AddWalked(walk, listing);
    }
    return listing;
}
