/*
 * Passes StartProgram the converted arguments, wxEntry the original ones.
 */
#include <wx/init.h>

#include "app/instance_link.h"
#include "app/program_start.h"

int main(int argc, char** argv)
{
    return StartProgram(ArgumentsAsBytes(argc, argv), [&] { return wxEntry(argc, argv); });
}
