#include <wx/init.h>
#include <wx/msw/init.h>

#include "app/instance_link.h"
#include "app/program_start.h"

// The toolkit's entry without arguments reads the wide command line itself.
extern "C" int WINAPI WinMain(HINSTANCE, HINSTANCE, wxCmdLineArgType, int)
{
    return StartProgram(ArgumentsAsBytes(0, nullptr), [] { return wxEntry(); });
}
