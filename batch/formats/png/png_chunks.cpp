/*
 * Lists and edits the chunks that precede a PNG's image data, working on the file's bytes in
 * memory without decoding the picture. One walk finds where the chunks start, and the functions
 * that read, insert or rename build on its offsets. Those offsets hold only until the bytes
 * change, so each edit is made once per walk. Checksums are written for new chunks but not checked
 * on existing ones.
 */
#include "batch/formats/png/png_chunks.h"

#include <cstring>

#include <zlib.h>

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr size_t kFirstChunk = sizeof kSignature;
// Length, type and checksum.
constexpr size_t kChunkFrame = 12;

// Each byte is widened before the shift, as 128 or more shifted by 24 would overflow an int. The
// bytes 0, 0, 1, 2 give 258.
uint32_t ReadBigEndian(const unsigned char* at)
{
    return uint32_t{at[0]} << 24 | uint32_t{at[1]} << 16 | uint32_t{at[2]} << 8 | at[3];
}

void AppendBigEndian(Bytes& to, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        to.push_back(static_cast<unsigned char>(value >> shift));
}

Bytes Framed(const PngChunk& chunk)
{
    Bytes framed;
    AppendBigEndian(framed, static_cast<uint32_t>(chunk.data.size()));
    framed.insert(framed.end(), chunk.type.begin(), chunk.type.end());
    framed.insert(framed.end(), chunk.data.begin(), chunk.data.end());
    // The checksum covers type and data but not the four length bytes.
    const uLong crc = crc32(0, framed.data() + 4, static_cast<uInt>(framed.size() - 4));
    AppendBigEndian(framed, static_cast<uint32_t>(crc));
    return framed;
}

// Where each chunk starts, up to the first image data chunk.
std::vector<size_t> ChunkStarts(const Bytes& png)
{
    std::vector<size_t> starts;
    if (png.size() < kFirstChunk || std::memcmp(png.data(), kSignature, kFirstChunk) != 0)
        return starts;
    size_t at = kFirstChunk;
    // `at` cannot pass the end, because each length is checked before it is added, so the
    // subtraction does not wrap.
    while (png.size() - at >= kChunkFrame) {
        const size_t length = ReadBigEndian(png.data() + at);
        // A chunk cut short voids the whole list, not just the rest of it.
        if (length > png.size() - at - kChunkFrame)
            return {};
        // The head of a PNG (see ReadPngHead) ends before its image data.
        if (std::memcmp(png.data() + at + 4, "IDAT", 4) == 0 ||
            std::memcmp(png.data() + at + 4, "IEND", 4) == 0)
            return starts;
        starts.push_back(at);
        at += kChunkFrame + length;
    }
    return {};
}

}  // namespace

std::vector<PngChunk> PngChunksBeforeData(const Bytes& png)
{
    std::vector<PngChunk> chunks;
    for (const size_t at : ChunkStarts(png)) {
        const size_t length = ReadBigEndian(png.data() + at);
        // The type takes the four bytes before this point; ChunkStarts has already checked that
        // the data fits.
        const auto data = png.begin() + static_cast<long>(at + 8);
        chunks.push_back({std::string(png.begin() + static_cast<long>(at + 4), data),
                          Bytes(data, data + static_cast<long>(length))});
    }
    return chunks;
}

bool InsertPngChunks(Bytes& png, const std::vector<PngChunk>& chunks)
{
    const std::vector<size_t> starts = ChunkStarts(png);
    if (starts.empty() || std::memcmp(png.data() + starts[0] + 4, "IHDR", 4) != 0)
        return false;
    Bytes framed;
    for (const PngChunk& chunk : chunks) {
        const Bytes one = Framed(chunk);
        framed.insert(framed.end(), one.begin(), one.end());
    }
    // A header at 8 with 13 bytes of data ends at 8 + 12 + 13 = 33.
    const size_t afterHeader = starts[0] + kChunkFrame + ReadBigEndian(png.data() + starts[0]);
    png.insert(png.begin() + static_cast<long>(afterHeader), framed.begin(), framed.end());
    return true;
}

void NameIccProfileChunk(Bytes& png)
{
    for (const size_t at : ChunkStarts(png)) {
        const size_t length = ReadBigEndian(png.data() + at);
        // The data begins with the profile's name and a zero byte, so a leading zero means an
        // empty name. Without the length test, an empty chunk's checksum would be read instead.
        if (std::memcmp(png.data() + at + 4, "iCCP", 4) != 0 || length == 0 ||
            png[at + 8] != 0)
            continue;
        // The name goes in without a terminator, since the old data's leading zero now ends it.
        PngChunk named{"iCCP", Bytes(kIccChunkName, kIccChunkName + std::strlen(kIccChunkName))};
        named.data.insert(named.data.end(), png.begin() + static_cast<long>(at + 8),
                          png.begin() + static_cast<long>(at + 8 + length));
        const Bytes framed = Framed(named);
        const auto begin = png.begin() + static_cast<long>(at);
        png.erase(begin, begin + static_cast<long>(kChunkFrame + length));
        // The position is taken afresh because erase invalidated `begin`.
        png.insert(png.begin() + static_cast<long>(at), framed.begin(), framed.end());
        // The remaining offsets are stale now that the chunk has grown by 11 bytes.
        return;
    }
}
