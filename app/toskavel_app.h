#pragma once

#include <memory>

#include <wx/app.h>

#include "app/single_window.h"

class ArrivingPaths;

// Registers the image formats, sets up the settings store and opens the main
// window with the paths of the command line (`toskavel [PATH...]`, as a file
// manager starts it) and those later starts hand over; or only answers
// --help or --version.
class ToskavelApp : public wxApp {
public:
    // `receiver`: where later starts' paths arrive; null for a window that
    // stands alone.
    explicit ToskavelApp(std::unique_ptr<PathsReceiver> receiver = nullptr);
    ~ToskavelApp() override;

    bool OnInit() override;
    int OnRun() override;
    int OnExit() override;

private:
    // Set when the command line was answered instead of opening the window.
    int m_statusWithoutWindow = -1;
    std::unique_ptr<PathsReceiver> m_receiver;
    std::unique_ptr<ArrivingPaths> m_arriving;
};
