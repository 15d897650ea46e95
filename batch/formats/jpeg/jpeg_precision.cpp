#include "batch/formats/jpeg/jpeg_precision.h"

#include <cstdint>

#include "batch/base/byte_view.h"

namespace {

// Start of frame: C0 to CF, apart from C4 (Huffman tables), C8 (reserved)
// and CC (arithmetic coding conditions).
bool IsStartOfFrame(std::uint8_t marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
           marker != 0xCC;
}

// Markers that stand alone, without a length.
bool HasNoLength(std::uint8_t marker)
{
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8);
}

}  // namespace

int JpegSamplePrecision(const Bytes& file)
{
    ByteView view(file);
    if (view.U16(0, true) != 0xFFD8)
        return 0;
    size_t at = 2;
    while (!view.CutShort()) {
        if (view.U8(at) != 0xFF)
            return 0;
        while (view.U8(at + 1) == 0xFF && !view.CutShort())
            ++at;  // fill bytes
        const std::uint8_t marker = view.U8(at + 1);
        if (view.CutShort() || marker == 0xDA || marker == 0xD9)
            return 0;
        if (IsStartOfFrame(marker)) {
            const std::uint8_t precision = view.U8(at + 4);
            return view.CutShort() ? 0 : precision;
        }
        at += HasNoLength(marker) ? 2 : 2 + view.U16(at + 2, true);
    }
    return 0;
}
