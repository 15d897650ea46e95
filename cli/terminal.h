#pragma once

#include <cstdio>

// True when the stream is an interactive terminal rather than a file or a pipe.
bool IsTerminal(std::FILE* stream);
