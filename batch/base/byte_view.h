#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "batch/base/bytes.h"

// Reads numbers at given offsets of a file's bytes. A read that would go past
// the end gives 0 and marks the view as cut short, so a header parser can
// read everything it needs and check once, instead of checking every offset.
class ByteView {
public:
    explicit ByteView(const Bytes& bytes) : m_bytes(bytes) {}

    size_t Size() const { return m_bytes.size(); }
    bool CutShort() const { return m_cutShort; }

    bool Has(size_t offset, size_t count) const
    {
        return offset <= m_bytes.size() && count <= m_bytes.size() - offset;
    }

    // True when the bytes at `offset` are those of `text` (without its end).
    bool Matches(size_t offset, const char* text) const
    {
        const size_t length = std::strlen(text);
        return Has(offset, length) && std::memcmp(m_bytes.data() + offset, text, length) == 0;
    }

    std::uint8_t U8(size_t offset) { return static_cast<std::uint8_t>(Read(offset, 1, false)); }
    std::uint16_t U16(size_t offset, bool bigEndian = false)
    {
        return static_cast<std::uint16_t>(Read(offset, 2, bigEndian));
    }
    std::uint32_t U32(size_t offset, bool bigEndian = false)
    {
        return static_cast<std::uint32_t>(Read(offset, 4, bigEndian));
    }
    std::uint64_t U64(size_t offset, bool bigEndian = false) { return Read(offset, 8, bigEndian); }

private:
    std::uint64_t Read(size_t offset, size_t count, bool bigEndian)
    {
        if (!Has(offset, count)) {
            m_cutShort = true;
            return 0;
        }
        std::uint64_t value = 0;
        for (size_t i = 0; i < count; ++i) {
            const size_t at = bigEndian ? offset + i : offset + count - 1 - i;
            value = (value << 8) | m_bytes[at];
        }
        return value;
    }

    const Bytes& m_bytes;
    bool m_cutShort = false;
};
