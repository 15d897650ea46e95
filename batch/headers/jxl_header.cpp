#include <cstdint>

#include "batch/headers/format_header_readers.h"

namespace {

// Reads a JPEG XL codestream's fields: least significant bit first.
class BitReader {
public:
    BitReader(ByteView& view, size_t start) : m_view(view), m_bit(8 * start) {}

    std::uint64_t Read(int count)
    {
        std::uint64_t value = 0;
        for (int i = 0; i < count; ++i, ++m_bit)
            value |= std::uint64_t{(m_view.U8(m_bit / 8) >> (m_bit % 8)) & 1u} << i;
        return value;
    }

private:
    ByteView& m_view;
    size_t m_bit;
};

// A side of the size header that is not "small": 9, 13, 18 or 30 bits.
std::uint64_t LargeSide(BitReader& bits)
{
    static const int kWidths[] = {9, 13, 18, 30};
    return 1 + bits.Read(kWidths[bits.Read(2)]);
}

// Where the codestream starts: at once, or in the container's jxlc box or
// first jxlp box (after its 4-byte index). Nothing when neither is found.
bool FindCodestream(ByteView& view, size_t& at)
{
    if (view.U8(0) == 0xFF && view.U8(1) == 0x0A) {
        at = 0;
        return true;
    }
    for (size_t box = 0; view.Has(box, 8);) {
        const std::uint64_t size = view.U32(box, true);
        if (view.Matches(box + 4, "jxlc")) {
            at = box + 8;
            return true;
        }
        if (view.Matches(box + 4, "jxlp")) {
            at = box + 12;
            return true;
        }
        if (size < 8)
            return false;
        box += static_cast<size_t>(size);
    }
    return false;
}

}  // namespace

void ReadJxlHeader(ByteView& view, ImageHeader& header)
{
    size_t at = 0;
    if (!FindCodestream(view, at) || view.U8(at) != 0xFF || view.U8(at + 1) != 0x0A)
        return;
    BitReader bits(view, at + 2);
    std::uint64_t height = 0, width = 0;
    const bool small = bits.Read(1) == 1;
    height = small ? 8 * (bits.Read(5) + 1) : LargeSide(bits);
    const std::uint64_t ratio = bits.Read(3);
    if (ratio == 0) {
        width = small ? 8 * (bits.Read(5) + 1) : LargeSide(bits);
    } else {
        // Width to height, as the codestream numbers them.
        static const std::uint64_t kRatios[8][2] = {{1, 1},  {1, 1}, {12, 10}, {4, 3},
                                                    {3, 2},  {16, 9}, {5, 4},  {2, 1}};
        width = height * kRatios[ratio][0] / kRatios[ratio][1];
    }
    if (!view.CutShort())
        header.images.push_back({static_cast<long long>(width), static_cast<long long>(height)});
}
