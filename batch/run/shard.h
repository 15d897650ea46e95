#pragma once

#include <wx/string.h>

// Part `index` (from 0) of `count` parts of a listing. Every machine that
// sees the same tree puts each file in the same part, without talking to
// the others.
struct Shard {
    unsigned long index = 0;
    unsigned long count = 1;
};

// True when the file at this path within the source (its folders joined
// by "/") falls in the shard: a stable hash of the path, modulo the count.
bool InShard(const Shard& shard, const wxString& relativePath);
