/*
 * Decodes the samples of a parsed PNM file, either to 8-bit RGB in a wxImage or to 16-bit samples
 * in a DeepImage. Both decoders first run FindRasterProblem, whose checks the later divisions,
 * table sizes and allocations rely on. Samples then come from SampleReader, except for raw
 * bitmaps, which DecodeRawBitmap unpacks. The decoders return an empty string on success and
 * otherwise the text of the problem.
 */
#include "batch/formats/pnm/pnm_raster.h"

#include <vector>

#include <wx/intl.h>

#include "batch/base/pixel_size.h"

namespace {

bool IsSpace(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The 8-bit value of every sample value from 0 to maxValue, rounded.
std::vector<unsigned char> ScaleTable(unsigned long maxValue)
{
    // maxValue must not be 0, as it is the divisor below. For 1 the table is 0 and 255.
    std::vector<unsigned char> table(maxValue + 1);
    for (unsigned long value = 0; value <= maxValue; ++value)
        table[value] = static_cast<unsigned char>((value * 255 + maxValue / 2) / maxValue);
    return table;
}

// Reads the samples one at a time, raw or as text.
class SampleReader {
public:
    // Keeps a reference to the bytes, so they must outlive the reader. Raw bitmaps must not be
    // read through it, as Next would return a whole byte of eight pixels as one sample.
    SampleReader(const Bytes& file, const PnmHeader& header)
        : m_file(file), m_at(header.rasterStart), m_plain(header.IsPlain()),
          m_bitmap(header.IsBitmap()), m_wide(header.maxValue > 255)
    {
    }

    // The next sample, or false when the file ends first or holds something
    // other than a number.
    bool Next(unsigned long& value)
    {
        if (!m_plain) {
            const size_t size = m_wide ? 2 : 1;
            // The subtraction cannot wrap: a parsed header starts its samples at or before the end
            // of the file, and m_at moves on only over bytes that are there.
            if (m_file.size() - m_at < size)
                return false;
            value = m_wide ? (m_file[m_at] << 8 | m_file[m_at + 1]) : m_file[m_at];
            m_at += size;
            return true;
        }
        SkipSpaceAndComments();
        if (m_at >= m_file.size() || m_file[m_at] < '0' || m_file[m_at] > '9')
            return false;
        // A plain bitmap's samples are single digits, with or without space.
        if (m_bitmap) {
            // "0110" is therefore four samples, where a grey map would read it as the number 110.
            value = m_file[m_at++] - '0';
            return true;
        }
        value = 0;
        // Stops growing once above the largest value a sample may have, so it never passes 655359
        // however many digits follow. The decoders clamp the result.
        for (; m_at < m_file.size() && m_file[m_at] >= '0' && m_file[m_at] <= '9'; ++m_at)
            if (value <= static_cast<unsigned long>(kPnmLargestMaxValue))
                value = value * 10 + (m_file[m_at] - '0');
        return true;
    }

private:
    void SkipSpaceAndComments()
    {
        while (m_at < m_file.size()) {
            if (IsSpace(m_file[m_at])) {
                ++m_at;
            } else if (m_file[m_at] == '#') {
                while (m_at < m_file.size() && m_file[m_at] != '\n' && m_file[m_at] != '\r')
                    ++m_at;
            } else {
                return;
            }
        }
    }

    const Bytes& m_file;
    size_t m_at;
    bool m_plain, m_bitmap, m_wide;
};

// Whether the bytes after the header can hold every sample: a raw bitmap
// packs eight pixels in a byte and starts each row afresh; text takes at
// least a character a sample. Sides up to kMaxArea keep this from overflowing.
bool RasterFits(const PnmHeader& header, size_t available)
{
    const auto width = static_cast<unsigned long long>(header.width);
    const auto height = static_cast<unsigned long long>(header.height);
    // Only raw samples widen to two bytes; for text this is the least possible size, so a plain
    // file that passes may still end early while decoding.
    const unsigned long long perSample = !header.IsPlain() && header.maxValue > 255 ? 2 : 1;
    const unsigned long long rowBytes =
        header.format == 4 ? (width + 7) / 8 : width * header.Channels() * perSample;
    // The row size is not 0 because the sides were checked before. Whole rows are counted: 25
    // bytes hold 2 rows of 10 bytes.
    return height <= available / rowBytes;
}

void DecodeRawBitmap(const Bytes& file, const PnmHeader& header, unsigned char* rgb)
{
    // The padding bits at the end of a row are skipped by moving on in whole bytes: 10 pixels use
    // 2 bytes and leave 6 bits unread.
    const size_t rowBytes = (static_cast<size_t>(header.width) + 7) / 8;
    const unsigned char* row = file.data() + header.rasterStart;
    for (long long y = 0; y < header.height; ++y, row += rowBytes)
        for (long long x = 0; x < header.width; ++x, rgb += 3) {
            const bool black = row[x / 8] & (0x80 >> (x % 8));
            rgb[0] = rgb[1] = rgb[2] = black ? 0 : 255;
        }
}

wxString SamplesEndEarly()
{
    return _("PNM: the samples end before the last pixel.");
}

// The checks a header passes before any memory is asked for: a small file
// claiming a huge picture gets none.
wxString FindRasterProblem(const Bytes& file, const PnmHeader& header)
{
    if (header.maxValue == 0 || header.maxValue > kPnmLargestMaxValue)
        return wxString::Format(_("PNM: the largest sample value, %lld, is not from 1 to %lld."),
                                header.maxValue, kPnmLargestMaxValue);
    if (header.width <= 0 || header.height <= 0)
        return wxString::Format(_("PNM: an image of %lld x %lld pixels cannot be made."),
                                header.width, header.height);
    // Each side is compared alone first, so the product is formed only from sides that are
    // themselves within kMaxArea.
    if (header.width > kMaxArea || header.height > kMaxArea ||
        header.width * header.height > kMaxArea)
        return wxString::Format(
            _("PNM: an image of %lld x %lld pixels is more than the %lld an image may have."),
            header.width, header.height, kMaxArea);
    if (!RasterFits(header, file.size() - header.rasterStart))
        return SamplesEndEarly();
    return wxString();
}

}  // namespace

// Counts the binary digits of the largest value: 255 gives 8, 256 gives 9 and 65535 gives 16.
int PnmSampleBits(const PnmHeader& header)
{
    int bits = 0;
    for (long long value = header.maxValue; value > 0; value >>= 1)
        ++bits;
    return bits;
}

// When the samples end early, the image has already been created and is only partly filled, so the
// caller must discard it.
wxString DecodePnmRaster(const Bytes& file, const PnmHeader& header, wxImage& image)
{
    const wxString problem = FindRasterProblem(file, header);
    if (!problem.empty())
        return problem;
    // The pixels are not cleared, since a successful decode overwrites them all.
    if (!image.Create(static_cast<int>(header.width), static_cast<int>(header.height), false))
        return _("PNM: there is not enough memory for the image.");

    unsigned char* rgb = image.GetData();
    // The one format with several pixels in a byte, so it goes round SampleReader and the scale
    // table.
    if (header.format == 4) {
        DecodeRawBitmap(file, header, rgb);
        return wxString();
    }
    const auto top = static_cast<unsigned long>(header.maxValue);
    const std::vector<unsigned char> scale = ScaleTable(top);
    SampleReader reader(file, header);
    const size_t pixels = static_cast<size_t>(header.width) * static_cast<size_t>(header.height);
    unsigned long value;
    for (size_t pixel = 0; pixel < pixels; ++pixel, rgb += 3) {
        if (header.Channels() == 3) {
            for (int channel = 0; channel < 3; ++channel) {
                if (!reader.Next(value))
                    return SamplesEndEarly();
                // Clamping keeps the index inside the table, which ends at the largest value.
                rgb[channel] = scale[value < top ? value : top];
            }
            continue;
        }
        if (!reader.Next(value))
            return SamplesEndEarly();
        unsigned char grey = scale[value < top ? value : top];
        // In a bitmap 1 means black, but the table turns 1 into 255, so the result is inverted.
        if (header.IsBitmap())
            grey = 255 - grey;
        rgb[0] = rgb[1] = rgb[2] = grey;
    }
    return wxString();
}

wxString DecodeDeepPnmRaster(const Bytes& file, const PnmHeader& header, DeepImage& image)
{
    const wxString problem = FindRasterProblem(file, header);
    if (!problem.empty())
        return problem;
    // Grey stays a single channel here instead of being spread over three as in the 8-bit decoder.
    if (!image.Allocate(static_cast<int>(header.width), static_cast<int>(header.height),
                        header.Channels()))
        return _("PNM: there is not enough memory for the image.");
    // Records the file's own depth, although the samples below are stretched to the full 16 bits.
    image.bits = PnmSampleBits(header);
    const auto top = static_cast<unsigned long>(header.maxValue);
    SampleReader reader(file, header);
    unsigned long value;
    for (uint16_t& sample : image.samples) {
        if (!reader.Next(value))
            return SamplesEndEarly();
        // Rounds to the nearest: with a largest value of 1023, sample 512 becomes 32800. The
        // greatest intermediate, 65535 * 65535 + 32767, still fits a 32-bit unsigned long.
        sample = static_cast<uint16_t>(((value < top ? value : top) * 65535 + top / 2) / top);
    }
    return wxString();
}
