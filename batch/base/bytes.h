#pragma once

#include <vector>

// The whole contents of a file, read or about to be written.
using Bytes = std::vector<unsigned char>;
