/*
 * Lists the source, then takes its files one at a time in listing order, counting outcomes and
 * telling the observer of problems as they come.
 */
#include "batch/batch_run.h"

#include <wx/filename.h>

#include "batch/file_rescale.h"
#include "batch/source_listing.h"

BatchResult RunBatch(const BatchRequest& request, BatchObserver& observer)
{
    BatchResult result;
    const SourceListing listing = ListSourceFiles(request.source);
    // A listing problem does not end the run: paths that came with it are still handled.
    if (!listing.problem.empty())
        observer.OnProblem(listing.problem);
    result.listed = listing.paths.size();

    for (size_t i = 0; i < listing.paths.size(); ++i) {
        const wxString& path = listing.paths[i];
        observer.OnFileStarted(wxFileName(path).GetFullName(), i, listing.paths.size());
        wxString problem;
        if (RescaleFile(path, request, problem)) {
            ++result.written;
        } else {
            ++result.failed;
            observer.OnProblem(problem);
        }
    }
    return result;
}
