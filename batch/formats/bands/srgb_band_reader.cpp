/*
 * Wraps another reader and converts each band in place after reading it, while size, band height,
 * problems and warnings pass through from the wrapped reader.
 */
#include "batch/formats/bands/srgb_band_reader.h"

#include <utility>

#include "batch/formats/colour/colour_conversion.h"

namespace {

class SrgbBandReader : public BandReader {
public:
    // `reader` is already moved from when m_conversion is built, so its picture is asked through
    // m_reader.
    SrgbBandReader(std::unique_ptr<BandReader> reader, const Bytes& from)
        : m_reader(std::move(reader)), m_conversion(from, m_reader->Picture().alpha)
    {
        m_picture = m_reader->Picture();
    }

    int BandHeight() const override { return m_reader->BandHeight(); }

    bool ReadRows(unsigned char* rows, int count) override
    {
        const bool read = m_reader->ReadRows(rows, count);
        // Problem() and Warnings() are not virtual and return this object's own members, so they
        // are copied after each read, failed or not.
        m_problem = m_reader->Problem();
        m_warnings = m_reader->Warnings();
        if (read && m_conversion)
            m_conversion.Convert(rows, static_cast<size_t>(m_picture.size.width) * count);
        return read;
    }

private:
    // Must stay declared before m_conversion, whose initializer uses it.
    std::unique_ptr<BandReader> m_reader;
    RgbRowsToSrgb m_conversion;
};

}  // namespace

std::unique_ptr<BandReader> ConvertedToSrgb(std::unique_ptr<BandReader> reader, const Bytes& from)
{
    return std::make_unique<SrgbBandReader>(std::move(reader), from);
}
