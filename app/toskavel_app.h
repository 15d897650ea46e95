#pragma once

#include <wx/app.h>

// Registers the image formats, sets up the settings store and opens the main
// window; or only answers --help or --version.
class ToskavelApp : public wxApp {
public:
    bool OnInit() override;
    int OnRun() override;

private:
    // Set when the command line was answered instead of opening the window.
    int m_statusWithoutWindow = -1;
};

wxDECLARE_APP(ToskavelApp);
