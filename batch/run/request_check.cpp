#include "batch/run/request_check.h"

#include <wx/filename.h>
#include <wx/intl.h>

#include "batch/resample/target_size.h"
#include "batch/run/source_listing.h"

wxString FindRequestProblem(const BatchRequest& request)
{
    if (request.width <= 0)
        return _("The width must be a whole number greater than 0.");
    if (request.height <= 0)
        return _("The height must be a whole number greater than 0.");
    if (request.mode == SizeMode::Pixel && !IsAcceptableSize({request.width, request.height}))
        return wxString::Format(
            _("%ld x %ld pixels is too large: each side may be at most %ld pixels and "
              "the whole image at most %lld pixels."),
            request.width, request.height, kMaxSide, kMaxArea);

    const SourceSpec source = SplitSource(request.source);
    if (!wxFileName::DirExists(source.folder))
        return wxString::Format(_("The source folder \"%s\" does not exist."), source.folder);
    if (!wxFileName::DirExists(request.destination))
        return wxString::Format(
            _("The destination folder \"%s\" does not exist or is not a folder."),
            request.destination);
    return wxString();
}
