#pragma once

#include <wx/app.h>

// Registers the image formats, sets up the settings store and opens the main
// window. The command line is deliberately not parsed: the program takes no
// arguments.
class ToskavelApp : public wxApp {
public:
    bool OnInit() override;
};

wxDECLARE_APP(ToskavelApp);
