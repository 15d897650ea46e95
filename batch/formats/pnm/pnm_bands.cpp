/*
 * Reads raw PNM files as bands of 8-bit RGB rows and writes such rows as a raw P6 file, without
 * holding the whole picture. The reader's Open checks the header, builds the scale table and seeks
 * to the first sample; ReadRows then reads on from the file's current position, so nothing else
 * may move it between bands. The writer likewise appends rows after the header its Open wrote.
 * Failures leave their text in m_problem.
 */
#include "batch/formats/pnm/pnm_bands.h"

#include <string>
#include <vector>

#include <wx/intl.h>

#include "batch/formats/pnm/pnm_header.h"

namespace {

// Enough for any header but one padded with comments, which is then left to
// the whole-image decoder.
constexpr size_t kHeadBytes = 4096;

class PnmBandReader : public BandReader {
public:
    // The order of the checks matters: a largest value of 0 would later divide by zero, and a
    // width of 0 would make the row size 0, by which the remaining bytes are divided. Dividing the
    // bytes by the row size, instead of multiplying height by it, avoids overflow, and testing
    // rasterStart first keeps the subtraction from wrapping.
    bool Open(ByteFile& file, long maxSide)
    {
        m_file = &file;
        PnmHeader header;
        if (!ParsePnmHeader(ReadAt(file, 0, kHeadBytes), header) || header.IsPlain()) {
            m_problem = _("it is not a raw PNM file");
            return false;
        }
        if (header.maxValue == 0 || header.maxValue > kPnmLargestMaxValue) {
            m_problem = wxString::Format(_("its largest sample value is %lld, not from 1 to %lld"),
                                         header.maxValue, kPnmLargestMaxValue);
            return false;
        }
        if (header.width <= 0 || header.height <= 0 || header.width > maxSide ||
            header.height > maxSide) {
            m_problem = wxString::Format(_("its header claims %lld x %lld pixels"), header.width,
                                         header.height);
            return false;
        }
        m_format = header.format;
        // Above 255 a raw sample takes two bytes.
        m_wide = header.maxValue > 255;
        m_picture.size = {static_cast<long>(header.width), static_cast<long>(header.height)};
        m_picture.sampleBits = 0;
        // Counts the binary digits of the largest value: 1 gives 1, 255 gives 8, 1023 gives 10.
        for (long long value = header.maxValue; value > 0; value >>= 1)
            ++m_picture.sampleBits;
        // Bitmap rows are padded to a whole byte, so 10 pixels take 2 bytes. The same width in P6
        // with a largest value of 1023 takes 10 * 3 * 2 = 60.
        m_fileRowBytes = m_format == 4 ? (size_t(header.width) + 7) / 8
                                       : size_t(header.width) * header.Channels() * (m_wide ? 2 : 1);
        // Checked before anything is decoded, so that a short file claiming
        // a huge picture costs nothing.
        if (file.Size() < header.rasterStart ||
            (file.Size() - header.rasterStart) / m_fileRowBytes < std::uint64_t(header.height)) {
            m_problem = _("PNM: the samples end before the last pixel.");
            return false;
        }
        const auto top = static_cast<unsigned long>(header.maxValue);
        // One entry for each value that one or two bytes can hold, not just up to the largest
        // value, so ReadRows can index with whatever the file contains. Samples above the largest
        // value count as full intensity.
        m_scale.resize(m_wide ? 65536 : 256);
        for (unsigned long value = 0; value < m_scale.size(); ++value) {
            const unsigned long clamped = value < top ? value : top;
            // Adding top / 2 rounds to the nearest: with a largest value of 15, sample 7 gives
            // (1785 + 7) / 15 = 119.
            m_scale[value] = static_cast<unsigned char>((clamped * 255 + top / 2) / top);
        }
        m_row.resize(m_fileRowBytes);
        return file.Seek(header.rasterStart);
    }

    int BandHeight() const override { return 16; }

    // Fills three bytes a pixel, rows packed without gaps. When the file ends early, the rows
    // before the missing one have already been stored.
    bool ReadRows(unsigned char* rows, int count) override
    {
        const size_t width = static_cast<size_t>(m_picture.size.width);
        for (int i = 0; i < count; ++i) {
            if (m_file->Read(m_row.data(), m_row.size()) != m_row.size()) {
                m_problem = _("PNM: the samples end before the last pixel.");
                return false;
            }
            if (m_format == 4) {
                // The leftmost pixel is the highest bit and a set bit is black. Pixel 10 is tested
                // in byte 1 with mask 0x20.
                for (size_t x = 0; x < width; ++x, rows += 3)
                    rows[0] = rows[1] = rows[2] = m_row[x / 8] & (0x80 >> (x % 8)) ? 0 : 255;
                continue;
            }
            const size_t samples = width * (m_format == 6 ? 3 : 1);
            for (size_t s = 0; s < samples; ++s) {
                // Two-byte samples have the most significant byte first: 1 then 2 is 258.
                const unsigned value = m_wide ? (m_row[2 * s] << 8 | m_row[2 * s + 1]) : m_row[s];
                if (m_format == 6) {
                    *rows++ = m_scale[value];
                } else {
                    rows[0] = rows[1] = rows[2] = m_scale[value];
                    rows += 3;
                }
            }
        }
        return true;
    }

private:
    // Borrowed, so the file must outlive the reader.
    ByteFile* m_file = nullptr;
    int m_format = 0;
    bool m_wide = false;
    size_t m_fileRowBytes = 0;
    std::vector<unsigned char> m_scale;
    std::vector<unsigned char> m_row;
};

// Open must succeed before the first WriteRows. The rows are not counted here: the caller must
// deliver as many as the height in the header promises.
class PnmBandWriter : public BandWriter {
public:
    PnmBandWriter(ByteFile& file, PixelSize size) : m_file(file), m_size(size) {}

    bool Open()
    {
        const std::string header =
            "P6\n" + std::to_string(m_size.width) + " " + std::to_string(m_size.height) + "\n255\n";
        return Check(m_file.Write(header.data(), header.size()));
    }

    bool WriteRows(const unsigned char* rows, int count) override
    {
        return Check(m_file.Write(rows, static_cast<size_t>(m_size.width) * 3 * count));
    }

    // The format has no trailer and this class buffers nothing, so there is nothing left to write.
    bool Finish() override { return true; }

private:
    // Passes the result through, so that the writing methods can return it directly, and records
    // the problem on failure.
    bool Check(bool written)
    {
        if (!written)
            m_problem = _("the file could not be written");
        return written;
    }

    ByteFile& m_file;
    PixelSize m_size;
};

}  // namespace

std::unique_ptr<BandReader> OpenPnmBands(ByteFile& file, long maxSide, wxString& problem)
{
    return OpenedReader(std::make_unique<PnmBandReader>(), problem, file, maxSide);
}

std::unique_ptr<BandWriter> OpenPnmBandWriter(ByteFile& file, PixelSize size, wxString& problem)
{
    auto writer = std::make_unique<PnmBandWriter>(file, size);
    if (writer->Open())
        return writer;
    // Copied out before the writer, which holds the text, is destroyed.
    problem = writer->Problem();
    return nullptr;
}
