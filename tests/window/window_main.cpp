#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/init.h>

#include "batch/formats/image_handlers.h"
#include "tests/support/wx_test_environment.h"

// Starts a real GUI application (it needs a display) without running its
// event loop: the tests create the window and drive it themselves.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv))
        return 1;
    RegisterImageHandlers();
    InstallAssertFailureHandler();
    const int result = RUN_ALL_TESTS();
    wxEntryCleanup();
    return result;
}
