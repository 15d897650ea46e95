#include "batch/run/shard.h"

#include <cstdint>

namespace {

// 64-bit FNV-1a over the UTF-8 bytes: the same on every platform and build.
std::uint64_t StableHash(const wxString& text)
{
    std::uint64_t hash = 14695981039346656037ull;
    const wxScopedCharBuffer bytes = text.utf8_str();
    for (size_t i = 0; i < bytes.length(); ++i) {
        hash ^= static_cast<unsigned char>(bytes[i]);
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace

bool InShard(const Shard& shard, const wxString& relativePath)
{
    return shard.count <= 1 || StableHash(relativePath) % shard.count == shard.index;
}
