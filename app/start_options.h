#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

// What the window program's command line asks for.
struct StartOptions {
    enum class Action {
        Open,         // open the window
        ShowHelp,     // print `text`, the usage, and end
        ShowVersion,  // print `text`, the name and version, and end
        Refuse,       // print `text`, why the arguments cannot be used, and end
    };

    Action action = Action::Open;
    wxString text;
    wxArrayString paths;  // to open: files and folders, as given
};

// Reads `toskavel [options] [PATH...]`.
StartOptions ReadStartOptions(int argc, wchar_t** argv);

// Prints an answer that ends the program instead of opening the window, and
// returns the exit status that goes with it (0, or 2 for a refusal).
int AnswerWithoutWindow(const StartOptions& options);
