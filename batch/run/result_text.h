#pragma once

#include <wx/string.h>

#include "batch/run/file_result.h"

// The message a person reads about a file: why it was skipped, or what was
// lost from it, naming it. Empty for a file written whole, or abandoned.
wxString DescribeFileResult(const FileResult& result);

// The message for a source folder that exists but could not be listed.
wxString DescribeUnreadableSource(const wxString& folder);
