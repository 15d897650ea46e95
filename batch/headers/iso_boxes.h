#pragma once

#include <cstddef>
#include <initializer_list>

#include "batch/base/byte_view.h"

// A box of an ISO base media file (AVIF, HEIF), as found in the file's bytes.
struct IsoBox {
    size_t at = 0;       // its first byte, where its size and type are
    size_t start = 0;    // of its contents
    size_t end = 0;      // past its last byte
    bool found = false;
};

// The first box of this type between `from` and `to`.
IsoBox FindIsoBox(ByteView& view, size_t from, size_t to, const char* type);

// The `index`th box (from 1) between `from` and `to`, whatever its type.
IsoBox NthIsoBox(ByteView& view, size_t from, size_t to, unsigned index);

// The box at the end of a path of boxes from the top, each inside the one
// before (only the first of each type is looked into).
IsoBox FindIsoPath(ByteView& view, std::initializer_list<const char*> path);
