#pragma once

#include "batch/batch_request.h"

// Loads one source file, rescales it as the request says and saves it under
// the same name into the destination folder. Returns false and sets `problem`
// to a message naming the file when it had to be skipped.
bool RescaleFile(const wxString& sourcePath, const BatchRequest& request, wxString& problem);
