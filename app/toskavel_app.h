#pragma once

#include <wx/app.h>

// Registers the image formats, sets up the settings store and opens the main
// window with the paths of the command line (`toskavel [PATH...]`, as a file
// manager starts it), each taken as a path: there are no options.
class ToskavelApp : public wxApp {
public:
    bool OnInit() override;
};

wxDECLARE_APP(ToskavelApp);
