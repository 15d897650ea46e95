#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "batch/base/bytes.h"

// A file read or written a piece at a time, so that neither a huge source nor
// its copy need be held whole: a file on disk, or bytes in memory. Writers
// such as libtiff's also seek and read back what they wrote.
class ByteFile {
public:
    virtual ~ByteFile() = default;

    // Up to `count` bytes from the current place; fewer at the end or on an
    // error.
    virtual size_t Read(void* buffer, size_t count) = 0;
    virtual bool Write(const void* data, size_t count) = 0;
    virtual bool Seek(std::uint64_t offset) = 0;
    virtual std::uint64_t Tell() const = 0;
    virtual std::uint64_t Size() const = 0;
};

// Bytes in memory as a file, growing as it is written.
class MemoryByteFile : public ByteFile {
public:
    MemoryByteFile() = default;
    explicit MemoryByteFile(Bytes bytes) : m_bytes(std::move(bytes)) {}

    size_t Read(void* buffer, size_t count) override;
    bool Write(const void* data, size_t count) override;
    bool Seek(std::uint64_t offset) override;
    std::uint64_t Tell() const override { return m_at; }
    std::uint64_t Size() const override { return m_bytes.size(); }

    const Bytes& Contents() const { return m_bytes; }
    Bytes TakeContents() { return std::move(m_bytes); }

private:
    Bytes m_bytes;
    std::uint64_t m_at = 0;
};

// The first `count` bytes from `offset` (fewer where the file ends); the
// file is left just after them.
Bytes ReadAt(ByteFile& file, std::uint64_t offset, size_t count);
