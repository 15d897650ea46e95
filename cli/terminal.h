#pragma once

#include <cstdio>

// True when the stream is an interactive terminal rather than a file or a pipe.
bool IsTerminal(std::FILE* stream);

// Makes the console, if there is one, show the UTF-8 that ConsoleBytes writes.
void UseUtf8Console();
