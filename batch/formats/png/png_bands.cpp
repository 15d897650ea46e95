/*
 * Decodes and encodes PNG pictures through libpng a band of rows at a time, so the caller need not
 * hold all the pixels at once. Reader and writer are both opened first, then given bands from the
 * top down, and the writer is finished last. A fatal libpng error jumps back into whichever method
 * is running, which turns it into a false return and a problem text. The writer's extra chunks
 * come from a small PNG head, which is walked as raw bytes rather than through libpng.
 */
#include "batch/formats/png/png_bands.h"

#include <csetjmp>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <png.h>

#include <wx/intl.h>

#include "batch/formats/bands/grey_rows.h"
#include "batch/formats/png/png_row_writer.h"

namespace {

// Deflate makes at most 1032 bytes of 1; a PNG's data holds each row and
// its filter byte.
constexpr unsigned long long kDeflateMostRatio = 1032;

// libpng's fatal errors, kept and jumped back from.
struct Errors {
    // Valid only while the function that called setjmp is still running, so each method sets it
    // anew before calling libpng.
    std::jmp_buf jump;
    std::string fatal;
};

// libpng requires that its error handler does not return. The message is copied before the jump,
// and the jump runs no destructors on its way.
void JumpOnError(png_structp png, png_const_charp message)
{
    auto* errors = static_cast<Errors*>(png_get_error_ptr(png));
    errors->fatal = message;
    std::longjmp(errors->jump, 1);
}

// Without a handler of its own, libpng would print warnings to stderr.
void IgnoreWarning(png_structp, png_const_charp) {}

// The file being read, and whether it ended too soon.
struct Input {
    ByteFile* file;
    bool ended;
};

// libpng takes a return as a full read, so a short one must end in png_error. The flag is set
// first because png_error does not come back.
void ReadFromFile(png_structp png, png_bytep data, size_t length)
{
    auto* input = static_cast<Input*>(png_get_io_ptr(png));
    if (input->file->Read(data, length) != length) {
        input->ended = true;
        png_error(png, "end of data");
    }
}

// Here the io pointer is the ByteFile itself, not an Input as in the reader.
void WriteToFile(png_structp png, png_bytep data, size_t length)
{
    auto* file = static_cast<ByteFile*>(png_get_io_ptr(png));
    if (!file->Write(data, length))
        png_error(png, "the file could not be written");
}

// Given no flush function, libpng would use its default, which takes the io pointer for a C FILE.
void NoFlush(png_structp) {}

// libpng keeps the addresses of m_errors and m_input, so the object must stay where it is once
// Open has begun.
class PngBandReader : public BandReader {
public:
    ~PngBandReader() override
    {
        // The info struct may be missing when creating it failed, and is then passed as null.
        if (m_png)
            png_destroy_read_struct(&m_png, m_info ? &m_info : nullptr, nullptr);
    }

    bool Open(ByteFile& file, long maxSide)
    {
        m_png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &m_errors, JumpOnError,
                                       IgnoreWarning);
        // No jump target is set yet, so failures up to here are told by return values, and Fail
        // falls back on its general text.
        if (!m_png || !(m_info = png_create_info_struct(m_png)) || !file.Seek(0))
            return Fail();
        // An error in a libpng call further down returns here a second time, with a value other
        // than 0.
        if (setjmp(m_errors.jump))
            return Fail();
        m_input = {&file, false};
        png_set_read_fn(m_png, &m_input, ReadFromFile);
        // Every chunk's CRC is still checked, which finds damage as well;
        // zlib's own sum over the inflated rows would cost a twentieth of
        // the decoding.
        png_set_option(m_png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
        // The colour profile is read with the other metadata.
        png_set_keep_unknown_chunks(m_png, PNG_HANDLE_CHUNK_NEVER,
                                    reinterpret_cast<png_const_bytep>("iCCP"), 1);
        // A header with a longer side makes png_read_info raise an error, before any row memory is
        // allocated.
        png_set_user_limits(m_png, static_cast<png_uint_32>(maxSide),
                            static_cast<png_uint_32>(maxSide));
        // Reads up to the start of the first image data chunk, so the file position then marks
        // where the compressed data begins.
        png_read_info(m_png, m_info);
        png_uint_32 width = 0, height = 0;
        int depth = 0, colour = 0, interlace = 0;
        png_get_IHDR(m_png, m_info, &width, &height, &depth, &colour, &interlace, nullptr,
                     nullptr);
        if (interlace != PNG_INTERLACE_NONE) {
            m_problem = _("it is an interlaced PNG, which can only be decoded whole");
            return false;
        }
        // Bits rounded up to whole bytes, plus the filter byte: 10 pixels of 1 bit give 2 + 1 = 3.
        // Depth and channels are still the file's own, as no conversion is set yet.
        const unsigned long long rowBytes =
            (static_cast<unsigned long long>(width) * png_get_channels(m_png, m_info) * depth +
             7) / 8 + 1;
        // For example 10000 x 10000 in 8-bit RGB inflates to 300010000 bytes, which need at least
        // 290707 in the file.
        if (rowBytes * height / kDeflateMostRatio > file.Size() - file.Tell()) {
            m_problem = _("its data is far too short for the picture its header claims");
            return false;
        }
        m_picture.sampleBits = depth;
        // A tRNS chunk counts as alpha because png_set_expand turns it into a fourth channel.
        m_picture.alpha =
            (colour & PNG_COLOR_MASK_ALPHA) || png_get_valid(m_png, m_info, PNG_INFO_tRNS);
        m_picture.size = {static_cast<long>(width), static_cast<long>(height)};
        // The conversions must be set before png_read_update_info, which works out the row layout
        // that png_read_row then delivers.
        png_set_expand(m_png);
        png_set_gray_to_rgb(m_png);
        png_set_strip_16(m_png);
        png_set_packing(m_png);
        png_read_update_info(m_png, m_info);
        KeepResolution();
        return true;
    }

    int BandHeight() const override { return 16; }

    // Continues from the row after the last one read; `rows` must have room for `count` times
    // RowBytes().
    bool ReadRows(unsigned char* rows, int count) override
    {
        if (setjmp(m_errors.jump))
            return Fail();
        for (int i = 0; i < count; ++i)
            png_read_row(m_png, rows + static_cast<size_t>(i) * RowBytes(), nullptr);
        return true;
    }

private:
    bool Fail()
    {
        // Asked first, since a short read also leaves a terse fatal message that this text
        // replaces.
        if (m_input.ended)
            m_problem = _("its data ends long before its picture does");
        else
            m_problem = m_errors.fatal.empty() ? wxString(_("libpng could not decode it"))
                                               : wxString::FromUTF8(m_errors.fatal);
        return false;
    }

    // As the toolkit's handler records it.
    void KeepResolution()
    {
        png_uint_32 x = 0, y = 0;
        int unit = 0;
        if (png_get_pHYs(m_png, m_info, &x, &y, &unit) != PNG_INFO_pHYs)
            return;
        wxImage& options = m_picture.options;
        if (unit == PNG_RESOLUTION_METER) {
            // From per metre to per centimetre: 2835 becomes 28.35.
            options.SetOption(wxIMAGE_OPTION_RESOLUTIONX, wxString::FromCDouble(x / 100.0, 2));
            options.SetOption(wxIMAGE_OPTION_RESOLUTIONY, wxString::FromCDouble(y / 100.0, 2));
            options.SetOption(wxIMAGE_OPTION_RESOLUTIONUNIT, wxIMAGE_RESOLUTION_CM);
        } else {
            // Without a unit the two numbers give only the pixels' aspect ratio, so they stay as
            // they are.
            options.SetOption(wxIMAGE_OPTION_RESOLUTIONX, static_cast<int>(x));
            options.SetOption(wxIMAGE_OPTION_RESOLUTIONY, static_cast<int>(y));
            options.SetOption(wxIMAGE_OPTION_RESOLUTIONUNIT, wxIMAGE_RESOLUTION_NONE);
        }
    }

    Errors m_errors;
    Input m_input{nullptr, false};
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
};

// The chunks of a PNG between its header and its image data.
struct Chunk {
    png_byte name[5];
    // Points into the head passed to AncillaryChunks, without a copy; the writer uses it only
    // within Open, while the settings are still there.
    const unsigned char* data;
    size_t length;
};

std::vector<Chunk> AncillaryChunks(const Bytes& head)
{
    std::vector<Chunk> chunks;
    // Past the signature. An empty head fails the loop's test at once and gives no chunks.
    size_t at = 8;
    while (at + 12 <= head.size()) {
        const size_t length = size_t(head[at]) << 24 | size_t(head[at + 1]) << 16 |
                              size_t(head[at + 2]) << 8 | head[at + 3];
        // Compared by subtraction, so a huge length cannot overflow. A chunk that runs past the
        // end stops the walk, and those before it are kept.
        if (length > head.size() - at - 12)
            break;
        Chunk chunk{{}, head.data() + at + 8, length};
        std::memcpy(chunk.name, head.data() + at + 4, 4);
        const std::string name(reinterpret_cast<const char*>(chunk.name), 4);
        if (name == "IDAT" || name == "IEND")
            break;
        // The writer makes its own header, and a palette or transparent colour belongs to the
        // pixel format of the head's picture.
        if (name != "IHDR" && name != "PLTE" && name != "tRNS")
            chunks.push_back(chunk);
        at += 12 + length;
    }
    return chunks;
}

class PngBandWriter : public BandWriter {
public:
    ~PngBandWriter() override
    {
        if (m_png)
            png_destroy_write_struct(&m_png, m_info ? &m_info : nullptr);
    }

    bool Open(ByteFile& file, const PngBandSettings& settings)
    {
        m_png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &m_errors, JumpOnError,
                                        IgnoreWarning);
        if (!m_png || !(m_info = png_create_info_struct(m_png)))
            return Fail();
        m_chunks = AncillaryChunks(settings.head);
        m_grey = settings.grey;
        m_alpha = settings.alpha;
        // Grey 1, grey with alpha 2, RGB 3, RGBA 4.
        const int channels = (m_grey ? 1 : 3) + (m_alpha ? 1 : 0);
        m_rowBytes = static_cast<size_t>(settings.size.width) * channels;
        if (setjmp(m_errors.jump))
            return Fail();
        png_set_write_fn(m_png, &file, WriteToFile, NoFlush);
        png_set_IHDR(m_png, m_info, static_cast<png_uint_32>(settings.size.width),
                     static_cast<png_uint_32>(settings.size.height), 8,
                     m_grey ? (m_alpha ? PNG_COLOR_TYPE_GRAY_ALPHA : PNG_COLOR_TYPE_GRAY)
                            : (m_alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB),
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
        // Writes the signature and header. The copied chunks must follow it and precede the image
        // data; png_write_chunk works out each checksum again.
        png_write_info(m_png, m_info);
        for (const Chunk& chunk : m_chunks)
            png_write_chunk(m_png, chunk.name, chunk.data, chunk.length);
        PngCompression compression;
        compression.strategy = settings.strategy;
        m_rows.emplace(m_png, settings.size, channels, compression);
        return true;
    }

    bool WriteRows(const unsigned char* rows, int count) override
    {
        if (!m_grey)
            return WriteStoredRows(rows, count);
        const size_t pixelBytes = m_alpha ? 2 : 1;
        m_greyRows.resize(m_rowBytes * static_cast<size_t>(count));
        // The count is in pixels: 16 rows of 100 with alpha take 3200 bytes, so 1600 pixels.
        TakeGrey(rows, m_greyRows.size() / pixelBytes, m_alpha, m_greyRows.data());
        return WriteStoredRows(m_greyRows.data(), count);
    }

    bool Finish() override
    {
        if (setjmp(m_errors.jump))
            return Fail();
        m_rows->Finish();
        return true;
    }

private:
    // Rows as the file stores them.
    bool WriteStoredRows(const unsigned char* rows, int count)
    {
        if (setjmp(m_errors.jump))
            return Fail();
        for (int i = 0; i < count; ++i) {
            const unsigned char* row = rows + static_cast<size_t>(i) * m_rowBytes;
            // Within a band the row above lies in the same buffer; a band's first row takes the
            // saved one, and the picture's first row has none.
            const unsigned char* previous = i > 0               ? row - m_rowBytes
                                            : m_lastRow.empty() ? nullptr
                                                                : m_lastRow.data();
            m_rows->Write(row, previous);
        }
        // Copied because the buffer does not last: m_greyRows, for one, is overwritten by the next
        // band.
        if (count > 0)
            m_lastRow.assign(rows + static_cast<size_t>(count - 1) * m_rowBytes,
                             rows + static_cast<size_t>(count) * m_rowBytes);
        return true;
    }

    bool Fail()
    {
        m_problem = m_errors.fatal.empty() ? wxString(_("libpng could not write it"))
                                           : wxString::FromUTF8(m_errors.fatal);
        return false;
    }

    Errors m_errors;
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
    std::vector<Chunk> m_chunks;
    bool m_grey = false;
    bool m_alpha = false;
    size_t m_rowBytes = 0;  // as written
    std::vector<unsigned char> m_greyRows;
    std::optional<PngRowWriter> m_rows;
    // The last row written (none yet when empty), which the filters of the
    // next band's first row look at.
    std::vector<unsigned char> m_lastRow;
};

}  // namespace

std::unique_ptr<BandReader> OpenPngBands(ByteFile& file, long maxSide, wxString& problem)
{
    return OpenedReader(std::make_unique<PngBandReader>(), problem, file, maxSide);
}

// `file` must outlive the writer, since libpng keeps its address.
std::unique_ptr<BandWriter> OpenPngBandWriter(ByteFile& file, const PngBandSettings& settings,
                                              wxString& problem)
{
    auto writer = std::make_unique<PngBandWriter>();
    if (writer->Open(file, settings))
        return writer;
    problem = writer->Problem();
    return nullptr;
}

Bytes ReadPngHead(ByteFile& file, size_t most)
{
    // A whole IEND chunk: no data, the type, and the checksum over that type.
    static const unsigned char kEnd[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    Bytes head = ReadAt(file, 0, 8);
    // Nothing is skipped, so head.size() is also the file offset of the next chunk.
    while (head.size() < most) {
        const Bytes start = ReadAt(file, head.size(), 8);
        if (start.size() != 8)
            return {};
        const size_t length = size_t(start[0]) << 24 | size_t(start[1]) << 16 |
                              size_t(start[2]) << 8 | start[3];
        if (std::memcmp(start.data() + 4, "IDAT", 4) == 0) {
            head.insert(head.end(), kEnd, kEnd + sizeof kEnd);
            return head;
        }
        // Refused before reading, so a damaged length cannot ask for gigabytes.
        if (length > most)
            return {};
        const Bytes chunk = ReadAt(file, head.size(), 12 + length);
        if (chunk.size() != 12 + length)
            return {};
        head.insert(head.end(), chunk.begin(), chunk.end());
    }
    return {};
}
