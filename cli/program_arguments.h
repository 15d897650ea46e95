#pragma once

class wxCmdLineParser;

// Hands the parser the arguments the program was started with, as the user
// typed them.
void SetProgramArguments(wxCmdLineParser& parser, int argc, char** argv);
