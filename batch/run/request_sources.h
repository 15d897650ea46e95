#pragma once

#include <set>

#include <wx/string.h>

#include "batch/run/batch_request.h"
#include "batch/run/source_listing.h"

// The files a request's run would take, listed as the run lists them: for
// the checks before it and the counts shown beside the source.
SourceListing ListRequestSources(const BatchRequest& request);

// Whether the file's extension belongs to a registered image handler.
bool NamedAsPicture(const wxString& path);

// How many listed files are named as pictures.
size_t CountPictures(const SourceListing& listing);

// Whether a listed file is a picture: by its name, or else by its content
// (the run reads files by their content).
bool HoldsAPicture(const SourceListing& listing);

// The listed files that a copy would be written over (as OutputKey gives
// their paths): copies into the source folder itself, or next to the
// originals, under a pattern that gives a copy its original's name and
// format. Names that depend on the copy's size are known only once it is
// made, and are not counted.
std::set<wxString> FindReplacedOriginals(const BatchRequest& request);
