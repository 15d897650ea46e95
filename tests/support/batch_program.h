#pragma once

#include <vector>

#include <wx/string.h>

// What a run of the built toskavel-batch gave back.
struct ProgramOutcome {
    long status = -1;
    wxString out;
    wxString err;
};

// Runs toskavel-batch (TOSKAVEL_BATCH_PATH) with these arguments, as a script
// would, after `launcher` (a command that runs another, if any). Its output
// goes into pipes, so it does not see a terminal.
ProgramOutcome RunBatchProgram(const std::vector<wxString>& args,
                               const wxString& launcher = wxString());
