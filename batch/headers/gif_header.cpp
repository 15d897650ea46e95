#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include <wx/intl.h>

#include "batch/headers/format_header_readers.h"

// The toolkit's GIF decoder trusts its input in ways that a damaged file can
// turn into reads and writes out of bounds, so its whole walk through the
// file is followed here, LZW codes included (without making pixels), to find
// such files before it sees them.

namespace {

constexpr size_t kScreenEnd = 13;  // signature, version and screen descriptor
constexpr std::uint8_t kImage = ',';
constexpr std::uint8_t kExtension = '!';
constexpr std::uint8_t kEnd = ';';
constexpr std::uint8_t kGraphicControl = 0xF9;
constexpr std::uint8_t kApplication = 0xFF;
constexpr size_t kGraphicControlSize = 6;
constexpr size_t kDescriptorSize = 9;
// GIF's largest LZW code size; the decoder shifts by whatever it finds.
constexpr int kLargestCodeSize = 8;
constexpr int kAlphabetSize = 4096 + 1;

size_t ColourTableSize(std::uint8_t flags)
{
    return (flags & 0x80) ? 3 * (size_t{2} << (flags & 0x07)) : 0;
}

// Takes codes out of the data sub-blocks as the decoder does: a sub-block
// of length 0, or one cut short by the end of the file, ends the picture.
// The file ending where a sub-block's length should be is another matter:
// the decoder then takes -1 for the length and asks its stream for 4 GB,
// which the stream first clears in the decoder's 256-byte buffer.
class CodeReader {
public:
    CodeReader(ByteView& view, size_t at) : m_view(view), m_at(at) {}

    size_t Position() const { return m_at; }
    bool Overran() const { return m_overran; }

    int Next(int bits, int end)
    {
        unsigned code = (m_lastByte >> (8 - m_restBits)) & ((1u << bits) - 1);
        while (bits > m_restBits) {
            if (m_restBytes == 0) {
                if (m_at >= m_view.Size()) {
                    m_overran = true;
                    return end;
                }
                m_restBytes = m_view.U8(m_at++);
                if (m_restBytes == 0) {
                    code = static_cast<unsigned>(end);
                    break;
                }
                const size_t available = std::min<size_t>(m_restBytes, m_view.Size() - m_at);
                m_next = m_at;
                m_at += available;
                if (available != m_restBytes)
                    return end;
            }
            m_lastByte = m_view.U8(m_next++);
            code += (m_lastByte & ((1u << (bits - m_restBits)) - 1)) << m_restBits;
            --m_restBytes;
            m_restBits += 8;
        }
        m_restBits -= bits;
        return static_cast<int>(code);
    }

private:
    ByteView& m_view;
    size_t m_at;
    size_t m_next = 0;
    int m_restBits = 0;
    unsigned m_restBytes = 0;
    unsigned m_lastByte = 0;
    bool m_overran = false;
};

enum class Decoding { Done, Refused, Unsafe };

// Runs the decoder's LZW loop over one picture of `pixels` pixels, from the
// byte after its code size. Its alphabet starts out uninitialised: a code
// that leads to an entry never written is what makes it go astray.
Decoding FollowCodes(ByteView& view, size_t& at, int bits, unsigned long long pixels)
{
    std::vector<int> prefix(kAlphabetSize);
    std::vector<bool> written(kAlphabetSize, false);
    CodeReader reader(view, at);
    const int clear = 1 << bits;
    const int end = clear + 1;
    int codeBits = bits + 1;
    int free = clear + 2;
    int max = (1 << codeBits) - 1;
    int lastCode = -1;
    for (;;) {
        const int readCode = reader.Next(codeBits, end);
        if (reader.Overran())
            return Decoding::Unsafe;
        if (readCode == end)
            break;
        if (readCode == clear) {
            codeBits = bits + 1;
            free = clear + 2;
            max = (1 << codeBits) - 1;
            lastCode = -1;
            continue;
        }
        int code = readCode;
        int length = 1;
        if (code >= free) {
            code = lastCode;
            ++length;
        }
        for (; code > clear; ++length) {
            if (!written[code])
                return Decoding::Unsafe;
            code = prefix[code];
            if (length >= kAlphabetSize)
                return Decoding::Refused;
        }
        if (lastCode != -1) {
            if (free > max)
                return Decoding::Refused;
            prefix[free] = lastCode;
            written[free] = true;
            ++free;
            if (free > max && codeBits < 12)
                max = (1 << ++codeBits) - 1;
        }
        lastCode = readCode;
        if (static_cast<unsigned long long>(length) >= pixels)
            break;  // the picture is full: the decoder stops here
        pixels -= length;
    }
    at = reader.Position();
    return Decoding::Done;
}

// Skips a chain of data sub-blocks as the decoder does, which gives up at a
// length that reaches past the end.
bool SkipSubBlocks(ByteView& view, size_t& at)
{
    for (;;) {
        if (at >= view.Size())
            return false;
        const std::uint8_t length = view.U8(at++);
        if (length == 0)
            return true;
        if (!view.Has(at, length))
            return false;
        at += length;
    }
}

// The repeat count of a NETSCAPE2.0 application block, `at` just after its
// label: the 11-byte name, then a sub-block of 1 and the count, low first.
std::optional<int> LoopCountAt(ByteView& view, size_t at)
{
    if (!view.Has(at, 16) || view.U8(at) != 11 || !view.Matches(at + 1, "NETSCAPE2.0") ||
        view.U8(at + 12) < 3 || view.U8(at + 13) != 1)
        return std::nullopt;
    return view.U16(at + 14);
}

// After the extension introducer: false when the decoder stops reading. It
// reads a graphic control block as six fixed bytes, anything else (comments
// included) as sub-blocks. The first repeat count found goes into `header`.
bool SkipExtension(ByteView& view, size_t& at, ImageHeader& header)
{
    const std::uint8_t label = at < view.Size() ? view.U8(at++) : 0;
    if (label == kApplication && !header.loopCount)
        header.loopCount = LoopCountAt(view, at);
    if (label != kGraphicControl)
        return SkipSubBlocks(view, at);
    at += kGraphicControlSize;
    return at <= view.Size();
}

}  // namespace

// GIF89a files are animations to the decoder: the canvas grows to the
// first frame, later frames must fit in it. Older GIFs give their first
// picture only. Each frame is shown on a whole canvas of its own.
void ReadGifHeader(ByteView& view, ImageHeader& header)
{
    // The version is compared as text: "89a" and anything after it animate.
    const std::uint32_t version = view.U32(2, true) & 0xFFFFFF;
    const bool animation = version >= ('8' << 16 | '9' << 8 | 'a');
    ClaimedSize canvas{view.U16(6), view.U16(8)};
    size_t at = kScreenEnd + ColourTableSize(view.U8(10));
    if (view.CutShort() || at > view.Size())
        return;
    while (at < view.Size()) {
        const std::uint8_t type = view.U8(at++);
        if (type == kEnd)
            return;
        if (type == kExtension) {
            if (!SkipExtension(view, at, header))
                return;
            continue;
        }
        if (type != kImage)
            continue;  // the decoder passes over stray bytes between blocks
        if (!view.Has(at, kDescriptorSize))
            return;  // refused before anything is allocated
        const ClaimedSize frame{view.U16(at + 4), view.U16(at + 6)};
        const std::uint8_t flags = view.U8(at + 8);
        at += kDescriptorSize;
        if (animation && header.images.empty()) {
            canvas.width = std::max(canvas.width, frame.width);
            canvas.height = std::max(canvas.height, frame.height);
        } else if (animation && (frame.width == 0 || frame.width > canvas.width ||
                                 frame.height == 0 || frame.height > canvas.height)) {
            return;  // the decoder refuses such a frame before allocating it
        }
        // An older GIF's picture is drawn on a canvas of the screen's size.
        if (!animation)
            header.images.push_back(canvas);
        header.images.push_back({std::max(canvas.width, frame.width),
                                 std::max(canvas.height, frame.height)});
        if (PixelCount(frame) == 0) {
            header.flaw = _("one of its pictures has no pixels");
            return;
        }
        // From here on the decoder has allocated the picture, which it leaks
        // if it gives up; a file that makes it give up is refused.
        at += ColourTableSize(flags);
        const int codeSize = at < view.Size() ? view.U8(at++) : -1;
        if (codeSize > kLargestCodeSize) {
            header.flaw = _("its picture data declares an impossible code size");
            return;
        }
        if (at > view.Size() || codeSize <= 0 ||
            FollowCodes(view, at, codeSize, PixelCount(frame)) != Decoding::Done) {
            header.flaw = _("its picture data is damaged");
            return;
        }
        if (!animation)
            return;
    }
}
