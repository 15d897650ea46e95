#include "batch/run/source_listing.h"

#include <algorithm>

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>

SourceSpec SplitSource(const wxString& source)
{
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

struct Found {
    wxString relative;
    wxString path;
};

bool IsLink(const wxString& path)
{
    return wxFileName::Exists(path, wxFILE_EXISTS_SYMLINK | wxFILE_EXISTS_NO_FOLLOW);
}

// Adds the files of `folder` (at `relative` within the source) and, if asked,
// of its subfolders. False when the folder cannot be read.
bool ListFolder(const wxString& folder, const wxString& relative, const wxString& pattern,
                const ListingOptions& options, std::vector<Found>& found)
{
    wxDir dir(folder);
    if (!dir.IsOpened())
        return false;
    const auto within = [&relative](const wxString& name) {
        return relative.empty() ? name : relative + wxFILE_SEP_PATH + name;
    };
    // Without wxDIR_HIDDEN, hidden files and folders (and our own temporary
    // files) are skipped.
    wxString name;
    for (bool more = dir.GetFirst(&name, pattern, wxDIR_FILES); more; more = dir.GetNext(&name))
        found.push_back({within(name), wxFileName(folder, name).GetFullPath()});
    if (!options.subfolders)
        return true;

    std::vector<wxString> subfolders;
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_DIRS); more;
         more = dir.GetNext(&name))
        subfolders.push_back(name);
    for (const wxString& subfolder : subfolders) {
        const wxString path = wxFileName(folder, subfolder).GetFullPath();
        if (IsLink(path))
            continue;
        if (!options.skipped.empty() &&
            wxFileName::DirName(path).SameAs(wxFileName::DirName(options.skipped)))
            continue;
        ListFolder(path, within(subfolder), pattern, options, found);
    }
    return true;
}

// The same path on every platform, for the shard's hash.
wxString Portable(wxString relative)
{
    relative.Replace(wxString(wxFILE_SEP_PATH), "/");
    return relative;
}

// By name, letters of either case together; then exactly.
bool ComesBefore(const wxString& a, const wxString& b)
{
    const int folded = a.CmpNoCase(b);
    return folded != 0 ? folded < 0 : a.Cmp(b) < 0;
}

void AddFound(std::vector<Found> found, const ListingOptions& options, SourceListing& listing)
{
    std::sort(found.begin(), found.end(),
              [](const Found& a, const Found& b) { return ComesBefore(a.relative, b.relative); });
    for (const Found& file : found) {
        if (!InShard(options.shard, Portable(file.relative)))
            continue;
        listing.paths.push_back(file.path);
        listing.relative.push_back(file.relative);
    }
}

}  // namespace

SourceListing ListSourceFiles(const wxString& source, const ListingOptions& options)
{
    SourceListing listing;
    const SourceSpec& spec = listing.spec = SplitSource(source);

    wxLogNull quiet;  // the run's result says so, once
    std::vector<Found> found;
    if (!ListFolder(spec.folder, wxString(), spec.pattern, options, found)) {
        listing.readable = false;
        return listing;
    }
    AddFound(std::move(found), options, listing);
    return listing;
}

SourceListing ListSelection(const std::vector<wxString>& entries, const ListingOptions& options)
{
    std::vector<wxString> sorted = entries;
    std::sort(sorted.begin(), sorted.end(), ComesBefore);
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    SourceListing listing;
    wxLogNull quiet;
    for (const wxString& entry : sorted) {
        std::vector<Found> found;
        if (!wxFileName::DirExists(entry))
            found.push_back({wxFileName(entry).GetFullName(), entry});
        else if (!ListFolder(entry, wxString(), wxString(), options, found)) {
            listing.readable = false;
            listing.spec.folder = entry;
        }
        AddFound(std::move(found), options, listing);
    }
    return listing;
}
