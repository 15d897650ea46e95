/*
 * Joins icon files of one image each into a single icon file. The parts are all checked first;
 * then each directory entry is copied, its offset rewritten and its image appended. The result is
 * built aside and swapped in at the end, so a failure leaves `joined` as it was.
 */
#include "batch/formats/icon/icon_files.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// An icon file: a 6-byte header (0, type, count), a 16-byte directory entry
// per image (whose last 8 bytes are the image's size and offset), then the
// images. Numbers are little-endian.
constexpr size_t kHeaderSize = 6;
constexpr size_t kEntrySize = 16;
constexpr size_t kSizeAt = 8;
constexpr size_t kOffsetAt = 12;

// Starts at the highest byte: 34, 12 in hex gives 0x1234. `at + width` must not pass the end of
// `bytes`.
uint32_t Read(const Bytes& bytes, size_t at, int width)
{
    uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | bytes[at + i];
    return value;
}

void Write(Bytes& bytes, size_t at, uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

bool IsSingleImageIcon(const Bytes& part)
{
    if (part.size() < kHeaderSize + kEntrySize || Read(part, 0, 2) != 0 || Read(part, 4, 2) != 1)
        return false;
    // In 64 bits the sum below cannot wrap; in 32 bits, 0xFFFFFFF0 + 0x20 would come out as 0x10
    // and pass.
    const uint64_t size = Read(part, kHeaderSize + kSizeAt, 4);
    const uint64_t offset = Read(part, kHeaderSize + kOffsetAt, 4);
    return offset >= kHeaderSize + kEntrySize && offset + size <= part.size();
}

}  // namespace

bool JoinIconFiles(const std::vector<Bytes>& parts, Bytes& joined)
{
    if (parts.empty() || parts.size() > std::numeric_limits<uint16_t>::max())
        return false;
    for (const Bytes& part : parts)
        if (!IsSingleImageIcon(part))
            return false;

    const size_t count = parts.size();
    Bytes result(kHeaderSize + kEntrySize * count);
    Write(result, 2, Read(parts.front(), 2, 2), 2);
    Write(result, 4, static_cast<uint32_t>(count), 2);
    for (size_t i = 0; i < count; ++i) {
        const Bytes& part = parts[i];
        const size_t entry = kHeaderSize + kEntrySize * i;
        const uint32_t size = Read(part, kHeaderSize + kSizeAt, 4);
        const uint32_t offset = Read(part, kHeaderSize + kOffsetAt, 4);
        std::copy(part.begin() + kHeaderSize, part.begin() + kHeaderSize + kEntrySize,
                  result.begin() + entry);
        if (result.size() > std::numeric_limits<uint32_t>::max())
            return false;
        // Must come before the insert, while the result's size is still this image's offset. With
        // two parts the first image is at 6 + 2 * 16 = 38; if it has 100 bytes, the second is at
        // 138.
        Write(result, entry + kOffsetAt, static_cast<uint32_t>(result.size()), 4);
        result.insert(result.end(), part.begin() + offset, part.begin() + offset + size);
    }
    joined.swap(result);
    return true;
}
