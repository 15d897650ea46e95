#include "batch/run/source_listing.h"

#include <algorithm>

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/intl.h>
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

SourceListing ListSourceFiles(const wxString& source)
{
    const SourceSpec spec = SplitSource(source);
    SourceListing listing;

    wxLogNull quiet;  // the reason is reported below, once
    wxDir dir(spec.folder);
    if (!dir.IsOpened()) {
        listing.problem =
            wxString::Format(_("The source folder \"%s\" cannot be read."), spec.folder);
        return listing;
    }
    // Without wxDIR_HIDDEN, hidden files (and our own temporary files) are skipped.
    wxString name;
    for (bool more = dir.GetFirst(&name, spec.pattern, wxDIR_FILES); more; more = dir.GetNext(&name))
        listing.paths.push_back(wxFileName(spec.folder, name).GetFullPath());

    std::sort(listing.paths.begin(), listing.paths.end(), [](const wxString& a, const wxString& b) {
        const int folded = a.CmpNoCase(b);
        return folded != 0 ? folded < 0 : a.Cmp(b) < 0;
    });
    return listing;
}
