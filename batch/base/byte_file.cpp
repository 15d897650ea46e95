/*
 * Keeps a file's bytes in one vector with a single position, which reads, writes and seeks all
 * share.
 */
#include "batch/base/byte_file.h"

#include <algorithm>
#include <cstring>

size_t MemoryByteFile::Read(void* buffer, size_t count)
{
    if (m_at >= m_bytes.size())
        return 0;
    count = std::min<std::uint64_t>(count, m_bytes.size() - m_at);
    std::memcpy(buffer, m_bytes.data() + m_at, count);
    m_at += count;
    return count;
}

bool MemoryByteFile::Write(const void* data, size_t count)
{
    const std::uint64_t end = m_at + count;
    // Grows only past the end: 4 bytes written at 2 of 10 leave the size at 10, at 8 they make it
    // 12. A gap left by a seek is filled with zeros.
    if (end > m_bytes.size())
        m_bytes.resize(end);
    if (count)
        std::memcpy(m_bytes.data() + m_at, data, count);
    m_at = end;
    return true;
}

bool MemoryByteFile::Seek(std::uint64_t offset)
{
    m_at = offset;
    return true;
}

Bytes ReadAt(ByteFile& file, std::uint64_t offset, size_t count)
{
    Bytes bytes;
    if (!file.Seek(offset))
        return bytes;
    bytes.resize(count);
    bytes.resize(file.Read(bytes.data(), count));
    return bytes;
}
