/*
 * Starts wxWidgets, registers the image handlers before a test can load a picture, then runs the
 * GoogleTest cases and returns their status.
 */
#include <gtest/gtest.h>

#include <wx/init.h>

#include "batch/formats/image_handlers.h"
#include "tests/support/wx_test_environment.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    wxInitializer initializer(argc, argv);
    if (!initializer.IsOk())
        return 2;
    RegisterImageHandlers();
    InstallAssertFailureHandler();
    return RUN_ALL_TESTS();
}
