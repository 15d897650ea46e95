#pragma once

#include <vector>

#include <wx/string.h>

#include "batch/run/batch_request.h"

// What a command line asks for, checked as far as it can be before a file is read.
struct CommandLine {
    enum class Action {
        Run,          // run `request` with `threads` workers
        ShowHelp,     // print `text`, the usage
        ShowVersion,  // print `text`, the name and version
        ListPresets,  // print `text`, the presets, one a line
        Refuse,       // print `text` (if any), why the arguments cannot be used
    };

    Action action = Action::Refuse;
    wxString text;
    BatchRequest request;
    unsigned threads = 1;
    bool quiet = false;
    // Of several SOURCEs, those that could not be used, one message each
    // naming it and why, whatever the action; the run goes on with the others.
    std::vector<wxString> leftOut;
    bool countEncodes = false;  // for the benchmark: print the encodes per file at the end
    // What of the settings store (read for the presets) was damaged, for
    // standard error whatever the action; empty if nothing was.
    wxString settingsDamage;
};

// Reads `toskavel-batch [options] SOURCE... DESTINATION` or
// `toskavel-batch [options] --next-to-originals SOURCE...`. The numbers are read
// and checked as the window reads and checks its boxes, with the same messages.
CommandLine ReadCommandLine(int argc, char** argv);
