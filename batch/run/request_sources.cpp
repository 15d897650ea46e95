/*
 * Works out which files a request would take and what its copies would do to them. One function
 * turns the request into a listing; the picture tests then judge that listing by file names and,
 * where those do not settle it, by content. The search for replaced originals makes the listing
 * itself and plans the outputs on it, comparing paths by their OutputKey.
 */
#include "batch/run/request_sources.h"

#include <wx/filename.h>
#include <wx/image.h>

#include "batch/run/name_pattern.h"
#include "batch/run/output_plan.h"

SourceListing ListRequestSources(const BatchRequest& request)
{
    ListingOptions options;
    options.subfolders = request.subfolders;
    if (!request.nextToOriginals)
        options.skipped = request.destination;
    options.shard = request.shard;
    return request.selection.empty() ? ListSourceFiles(request.source, options)
                                     : ListSelection(request.selection, options);
}

bool NamedAsPicture(const wxString& path)
{
    const wxString extension = wxFileName(path).GetExt().Lower();
    if (extension.empty())
        return false;
    // The registered handlers decide, so an extension counts only once its handler has been added
    // to wxImage. The alternative extensions matter too: wxWidgets' JPEG handler has "jpg" as its
    // main one and "jpeg" among the others.
    for (wxList::compatibility_iterator node = wxImage::GetHandlers().GetFirst(); node;
         node = node->GetNext()) {
        const auto* handler = static_cast<const wxImageHandler*>(node->GetData());
        if (handler->GetExtension().Lower() == extension)
            return true;
        for (const wxString& other : handler->GetAltExtensions())
            if (other.Lower() == extension)
                return true;
    }
    return false;
}

size_t CountPictures(const SourceListing& listing)
{
    size_t pictures = 0;
    for (const wxString& path : listing.paths)
        if (NamedAsPicture(path))
            ++pictures;
    return pictures;
}

bool HoldsAPicture(const SourceListing& listing)
{
    // Names are tried first because they cost no disk access; files are opened only when no name
    // fits, and only until the first readable one.
    if (CountPictures(listing) > 0)
        return true;
    for (const wxString& path : listing.paths)
        if (wxImage::CanRead(path))
            return true;
    return false;
}

std::set<wxString> FindReplacedOriginals(const BatchRequest& request)
{
    // Copies into another folder than the source's replace nothing, and the
    // source need not be listed a second time for it.
    if (!request.nextToOriginals && request.selection.empty() &&
        !wxFileName::DirName(request.destination)
             .SameAs(wxFileName::DirName(SplitSource(request.source).folder)))
        return {};
    // A selection always gets this far, since its files may lie in any folder.
    const SourceListing listing = ListRequestSources(request);
    const std::vector<OutputRule> rules = OutputRule::AllOf(request);
    const std::vector<std::vector<PlannedOutput>> plans = PlanOutputs(listing, rules);
    std::set<wxString> replaced;
    for (size_t r = 0; r < rules.size(); ++r) {
        if (NamePatternWaitsForCopy(rules[r].namePattern))
            continue;
        for (size_t i = 0; i < listing.paths.size(); ++i) {
            const PlannedOutput& planned = plans[r][i];
            const wxString source = OutputKey(listing.paths[i]);
            // A skipped output writes nothing, so it replaces nothing. The set holds an original
            // once even when several rules would write over it.
            if (planned.skipReason.empty() && OutputKey(planned.path) == source)
                replaced.insert(source);
        }
    }
    return replaced;
}
