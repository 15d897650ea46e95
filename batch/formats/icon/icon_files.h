#pragma once

#include <vector>

#include "batch/base/bytes.h"

// Joins icon (or cursor) files that hold one image each into one file that
// holds all of them, in the given order; the toolkit writes icons of one
// image only. Returns false when one of the parts is not such a file.
bool JoinIconFiles(const std::vector<Bytes>& parts, Bytes& joined);
