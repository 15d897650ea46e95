#include "cli/program_arguments.h"

#include <wx/cmdline.h>

#ifdef _WIN32
#include <windows.h>
#endif

void SetProgramArguments(wxCmdLineParser& parser, int argc, char** argv)
{
#ifdef _WIN32
    // main() gets its arguments in the ANSI code page, which cannot hold
    // every name (Greek and Chinese ones at once, say); the wide command
    // line holds them all.
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide) {
        parser.SetCmdLine(count, wide);
        LocalFree(wide);
        return;
    }
#endif
    parser.SetCmdLine(argc, argv);
}
