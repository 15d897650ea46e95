#pragma once

#include <wx/string.h>

#include "batch/run/batch_request.h"

// The request that the four texts a user gives (source, destination, width,
// height) and the mode stand for, the numbers read as whole numbers (see
// ParseWholeNumber). Nothing is checked here: see FindRequestProblem.
BatchRequest RequestFromTexts(const wxString& source, const wxString& destination,
                              const wxString& width, const wxString& height, SizeMode mode);
