/*
 * Decodes and encodes JPEG pictures a band of rows at a time through libjpeg, so that neither the
 * file nor the picture has to be in memory whole. The reader and the writer each keep a libjpeg
 * struct open between calls, joined to a ByteFile by callbacks that fill or empty a fixed buffer.
 * Fatal errors leave libjpeg by a long jump, so Open, ReadRows, WriteRows and Finish each set the
 * landing point anew before calling it. Rows go strictly from top to bottom; a writer needs Open,
 * then all its rows, then Finish. The head functions work on the segments before the picture data.
 */
#include "batch/formats/jpeg/jpeg_bands.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

#include <wx/intl.h>

#include "batch/formats/bands/grey_rows.h"
#include "batch/formats/colour/colour_conversion.h"
#include "batch/formats/jpeg/cmyk_pixels.h"

namespace {

// 65,536 bytes, held inside each Source and Destination; the reader and writer that contain them
// are therefore made on the heap.
constexpr size_t kBufferSize = 1 << 16;
// libjpeg's own buffers for one band are a few rows of blocks; this is far
// beyond them and keeps a hostile header from asking for more.
constexpr long kLibjpegMemory = 256L << 20;

// libjpeg's messages, kept instead of printed. A fatal error jumps back to
// the call that began the libjpeg work.
struct Errors {
    // Must stay the first member: libjpeg sees only this part, and the callbacks cast its address
    // back to the whole struct.
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char fatal[JMSG_LENGTH_MAX];
    std::vector<std::string> warnings;
};

// libjpeg requires that error_exit does not return. The message is formatted before the jump
// because Fail reads it from `fatal` afterwards.
void JumpOnError(j_common_ptr info)
{
    auto* errors = reinterpret_cast<Errors*>(info->err);
    errors->base.format_message(info, errors->fatal);
    std::longjmp(errors->jump, 1);
}

// Level -1 is a warning about damaged data; the others are traces.
void KeepWarning(j_common_ptr info, int level)
{
    if (level != -1)
        return;
    auto* errors = reinterpret_cast<Errors*>(info->err);
    char text[JMSG_LENGTH_MAX];
    errors->base.format_message(info, text);
    // Damaged data can bring the same complaint again and again, so each text is kept once, in the
    // order first met.
    for (const std::string& known : errors->warnings)
        if (known == text)
            return;
    errors->warnings.push_back(text);
}

void UseErrors(Errors& errors)
{
    // Fills in all of libjpeg's default callbacks, so it has to come before the two replacements
    // below.
    jpeg_std_error(&errors.base);
    errors.base.error_exit = JumpOnError;
    errors.base.emit_message = KeepWarning;
    // An empty text means that no fatal error has happened, which the reader's Fail relies on.
    errors.fatal[0] = '\0';
}

// The file, a buffer at a time. At its end an end of image is made up, as
// the toolkit's handler does, and noted, so that a picture cut short fails
// at the band it ends in.
struct Source {
    jpeg_source_mgr base;
    ByteFile* file;
    bool ended;
    JOCTET buffer[kBufferSize];
};

// Nothing to prepare: the constructor leaves the buffer empty, so libjpeg's first request for a
// byte calls Fill.
void NoStart(j_decompress_ptr) {}

// Returns TRUE even at the end of the file, because FALSE would tell libjpeg to suspend and wait
// for more data.
boolean Fill(j_decompress_ptr info)
{
    auto* source = reinterpret_cast<Source*>(info->src);
    source->base.next_input_byte = source->buffer;
    source->base.bytes_in_buffer = source->file->Read(source->buffer, kBufferSize);
    if (source->base.bytes_in_buffer == 0) {
        source->ended = true;
        source->buffer[0] = 0xFF;
        source->buffer[1] = JPEG_EOI;
        source->base.bytes_in_buffer = 2;
    }
    return TRUE;
}

// Skips across buffers: with 30 bytes left and a count of 100, it drops the 30, fills again and
// moves 70 on. Past the end of the file each Fill still supplies two bytes, so the loop ends. A
// count of zero or less does nothing.
void Skip(j_decompress_ptr info, long count)
{
    jpeg_source_mgr* source = info->src;
    while (count > static_cast<long>(source->bytes_in_buffer)) {
        count -= static_cast<long>(source->bytes_in_buffer);
        Fill(info);
    }
    if (count > 0) {
        source->next_input_byte += count;
        source->bytes_in_buffer -= static_cast<size_t>(count);
    }
}

void NoEnd(j_decompress_ptr) {}

// The libjpeg struct points at the error and source members of the same object, so a reader must
// stay where it was built. The file is only borrowed and must outlive it.
class JpegBandReader : public BandReader {
public:
    explicit JpegBandReader(ByteFile& file)
    {
        m_source.base.init_source = NoStart;
        m_source.base.fill_input_buffer = Fill;
        m_source.base.skip_input_data = Skip;
        m_source.base.resync_to_restart = jpeg_resync_to_restart;
        m_source.base.term_source = NoEnd;
        m_source.base.bytes_in_buffer = 0;
        m_source.base.next_input_byte = nullptr;
        m_source.file = &file;
        m_source.ended = false;
        UseErrors(m_errors);
        m_info.err = &m_errors.base;
    }

    ~JpegBandReader() override
    {
        CloseCmykConversion(m_conversion);
        if (m_created)
            jpeg_destroy_decompress(&m_info);
    }

    bool Open(unsigned denominator)
    {
        if (!m_source.file->Seek(0))
            return Fail();
        if (setjmp(m_errors.jump))
            return Fail();
        jpeg_create_decompress(&m_info);
        m_created = true;
        m_info.mem->max_memory_to_use = kLibjpegMemory;
        m_info.src = &m_source.base;
        // For the profile a CMYK picture's colours are known by.
        jpeg_save_markers(&m_info, JPEG_APP0 + 2, 0xFFFF);
        jpeg_read_header(&m_info, TRUE);
        // Every block takes at least two bits (its DC difference and its end
        // of block), so a file claiming a huge picture from a few bytes is
        // refused before a row is decoded.
        unsigned long long blocks = 0;
        for (int c = 0; c < m_info.num_components; ++c)
            blocks += static_cast<unsigned long long>(m_info.comp_info[c].width_in_blocks) *
                      m_info.comp_info[c].height_in_blocks;
        // Two bits a block make four blocks a byte. A picture of 8000 x 8000 with three components
        // at full resolution has 3 x 1000 x 1000 blocks, so a file of fewer than 750,000 bytes is
        // refused.
        if (blocks / 4 > m_source.file->Size()) {
            m_problem = _("its data is far too short for the picture its header claims");
            return false;
        }
        // Has to be asked before decompression starts, since libjpeg would then read every scan
        // and hold the coefficients of the whole picture.
        if (jpeg_has_multiple_scans(&m_info)) {
            m_problem = _("it is a progressive JPEG, which can only be decoded whole");
            return false;
        }
        // libjpeg turns YCCK into CMYK but neither of them into RGB, so both are decoded as CMYK
        // and converted row by row in ReadRows. The colour space and scale must be set after the
        // header is read, which resets them, and before decompression starts.
        m_cmyk = m_info.out_color_space == JCS_CMYK || m_info.out_color_space == JCS_YCCK;
        m_info.out_color_space = m_cmyk ? JCS_CMYK : JCS_RGB;
        m_info.scale_denom = denominator;
        jpeg_start_decompress(&m_info);
        // The size after scaling, rounded up: 1001 pixels at a quarter become 251.
        m_picture.size = {static_cast<long>(m_info.output_width),
                          static_cast<long>(m_info.output_height)};
        // Without a JFIF header the density fields hold only libjpeg's defaults, which say nothing
        // about the picture.
        if (m_info.saw_JFIF_marker) {
            m_picture.options.SetOption(wxIMAGE_OPTION_RESOLUTIONX, m_info.X_density);
            m_picture.options.SetOption(wxIMAGE_OPTION_RESOLUTIONY, m_info.Y_density);
            m_picture.options.SetOption(wxIMAGE_OPTION_RESOLUTIONUNIT, m_info.density_unit);
        }
        if (m_cmyk) {
            m_cmykRow.resize(static_cast<size_t>(m_info.output_width) * 4);
            JOCTET* profile = nullptr;
            unsigned profileSize = 0;
            if (jpeg_read_icc_profile(&m_info, &profile, &profileSize)) {
                // As JpegHandler reads it: Adobe's samples are inverted.
                m_conversion = OpenCmykConversion(profile, profileSize, m_info.saw_Adobe_marker);
                // libjpeg allocates the joined profile with malloc and leaves it to the caller to
                // free.
                std::free(profile);
            }
        }
        return true;
    }

    // Set when decompression starts, so it is of use only after Open has succeeded. A value of 1
    // gives bands of 8 rows, 2 gives 16.
    int BandHeight() const override { return m_info.rec_outbuf_height * 8; }

    // Continues at the row where the last call stopped; there is no way back. `rows` needs room
    // for `count` rows, but fewer are filled at the bottom: from row 32 of a 40-row picture, a
    // count of 16 fills 8 and leaves the rest untouched.
    bool ReadRows(unsigned char* rows, int count) override
    {
        if (setjmp(m_errors.jump))
            return Fail();
        const JDIMENSION start = m_info.output_scanline;
        const JDIMENSION end = start + static_cast<JDIMENSION>(count);
        while (m_info.output_scanline < end && m_info.output_scanline < m_info.output_height) {
            unsigned char* out = rows + size_t(m_info.output_scanline - start) * RowBytes();
            // CMYK takes four bytes a pixel and would overrun the RGB row, so it is decoded into a
            // row of its own first.
            JSAMPROW row = m_cmyk ? m_cmykRow.data() : out;
            if (jpeg_read_scanlines(&m_info, &row, 1) != 1)
                return Fail();
            if (m_conversion)
                ConvertCmyk(m_conversion, m_cmykRow.data(), out, m_info.output_width);
            else if (m_cmyk)
                CmykToRgb(m_cmykRow.data(), out, m_info.output_width);
        }
        KeepWarnings();
        // The data ran out within this band: the rest of the picture is not
        // in the file, and is not made up.
        if (m_source.ended && m_info.output_scanline < m_info.output_height) {
            m_problem = _("its data ends long before its picture does");
            return false;
        }
        return true;
    }

private:
    bool Fail()
    {
        KeepWarnings();
        m_problem = wxString::FromUTF8(m_errors.fatal);
        // No libjpeg error led here, for instance when a read gave no row.
        if (m_problem.empty())
            m_problem = _("libjpeg could not decode it");
        return false;
    }

    void KeepWarnings()
    {
        // The number already copied serves as the starting index: with two kept and three
        // collected, only the third is added. Nothing else may therefore add to m_warnings.
        for (size_t i = m_warnings.size(); i < m_errors.warnings.size(); ++i)
            m_warnings.push_back(wxString::FromUTF8(m_errors.warnings[i]));
    }

    jpeg_decompress_struct m_info{};
    Errors m_errors;
    Source m_source;
    // Set once libjpeg has set up the struct, so that the destructor releases only what exists.
    bool m_created = false;
    bool m_cmyk = false;
    std::vector<unsigned char> m_cmykRow;
    CmykConversion m_conversion = nullptr;  // through its profile; none: by the formula
};

// The file, a buffer at a time.
struct Destination {
    // First for the same reason as in Errors: the callbacks cast its address back to Destination.
    jpeg_destination_mgr base;
    ByteFile* file;
    // Stays set after the first failed write. libjpeg is not told and goes on encoding, so the
    // writer's methods check it before they report success.
    bool failed;
    JOCTET buffer[kBufferSize];
};

void StartDestination(j_compress_ptr info)
{
    auto* destination = reinterpret_cast<Destination*>(info->dest);
    destination->base.next_output_byte = destination->buffer;
    destination->base.free_in_buffer = kBufferSize;
}

// Called when the buffer is full. libjpeg's own position and free count may be out of date at that
// moment, so the whole buffer is written without consulting them.
boolean Empty(j_compress_ptr info)
{
    auto* destination = reinterpret_cast<Destination*>(info->dest);
    if (!destination->file->Write(destination->buffer, kBufferSize))
        destination->failed = true;
    StartDestination(info);
    return TRUE;
}

void EndDestination(j_compress_ptr info)
{
    auto* destination = reinterpret_cast<Destination*>(info->dest);
    // Only the used part is written: with 65,000 bytes free, that is 536.
    const size_t count = kBufferSize - destination->base.free_in_buffer;
    if (count && !destination->file->Write(destination->buffer, count))
        destination->failed = true;
}

// The segments of `head` before its first scan that hold the JFIF header
// and the metadata (application segments and comments).
struct Segment {
    int marker;
    const unsigned char* data;
    unsigned length;
};

// The segments point into `head` rather than copy it, so they are valid only while it lives
// unchanged. Walking stops at the scan header or at the first segment that is not whole, and keeps
// those found before.
std::vector<Segment> SegmentsOf(const Bytes& head)
{
    std::vector<Segment> segments;
    size_t at = 2;
    while (at + 4 <= head.size() && head[at] == 0xFF) {
        const int marker = head[at + 1];
        // The length counts its own two bytes but not the marker's: FF E0 00 10 gives 16, so 14
        // bytes of data, and the next marker is 18 bytes on.
        const unsigned length = head[at + 2] << 8 | head[at + 3];
        if (marker == 0xDA || length < 2 || at + 2 + length > head.size())
            break;
        // Tables and frame headers are passed over, since libjpeg writes its own to match the
        // settings.
        if ((marker >= JPEG_APP0 && marker <= JPEG_APP0 + 15) || marker == JPEG_COM)
            segments.push_back({marker, head.data() + at + 4, length - 2});
        at += 2 + length;
    }
    return segments;
}

class JpegBandWriter : public BandWriter {
public:
    explicit JpegBandWriter(ByteFile& file)
    {
        m_destination.base.init_destination = StartDestination;
        m_destination.base.empty_output_buffer = Empty;
        m_destination.base.term_destination = EndDestination;
        m_destination.file = &file;
        m_destination.failed = false;
        UseErrors(m_errors);
        m_info.err = &m_errors.base;
    }

    ~JpegBandWriter() override
    {
        if (m_created)
            jpeg_destroy_compress(&m_info);
    }

    bool Open(const JpegBandSettings& settings)
    {
        m_segments = SegmentsOf(settings.head);
        if (setjmp(m_errors.jump))
            return Fail();
        jpeg_create_compress(&m_info);
        m_created = true;
        m_info.dest = &m_destination.base;
        m_info.image_width = static_cast<JDIMENSION>(settings.size.width);
        m_info.image_height = static_cast<JDIMENSION>(settings.size.height);
        m_grey = settings.chroma == Chroma::None;
        m_info.input_components = m_grey ? 1 : 3;
        m_info.in_color_space = m_grey ? JCS_GRAYSCALE : JCS_RGB;
        // Chooses the stored colour space from the input fields above and resets quality and
        // sampling, so it has to stand between them.
        jpeg_set_defaults(&m_info);
        jpeg_set_quality(&m_info, settings.quality, TRUE);
        if (!m_grey) {
            const ChromaFactors factors = FactorsOf(settings.chroma);
            // The other components stay at 1 x 1, so luma factors of 2 and 2 give one chroma
            // sample for every four pixels.
            m_info.comp_info[0].h_samp_factor = factors.across;
            m_info.comp_info[0].v_samp_factor = factors.down;
        }
        // The head's own JFIF segment, as the toolkit wrote it, comes below.
        m_info.write_JFIF_header = FALSE;
        // Writes the start of image. Extra markers are accepted only from here until the first
        // row.
        jpeg_start_compress(&m_info, TRUE);
        for (const Segment& segment : m_segments)
            jpeg_write_marker(&m_info, segment.marker, segment.data, segment.length);
        // Fail returns false, so this sets the problem and reports failure in one step.
        return !m_destination.failed || Fail();
    }

    // Each row is three bytes a pixel without padding, even when grey is written.
    bool WriteRows(const unsigned char* rows, int count) override
    {
        if (setjmp(m_errors.jump))
            return Fail();
        const size_t width = static_cast<size_t>(m_info.image_width);
        m_greyRow.resize(m_grey ? width : 0);
        for (int i = 0; i < count; ++i) {
            JSAMPROW row = const_cast<JSAMPROW>(rows + static_cast<size_t>(i) * width * 3);
            if (m_grey) {
                TakeGrey(row, width, false, m_greyRow.data());
                row = m_greyRow.data();
            }
            jpeg_write_scanlines(&m_info, &row, 1);
        }
        return !m_destination.failed || Fail();
    }

    bool Finish() override
    {
        if (setjmp(m_errors.jump))
            return Fail();
        // Flushes the last partly filled buffer through EndDestination, so without it the file
        // lacks its end. libjpeg raises a fatal error here if fewer rows were written than Open
        // announced.
        jpeg_finish_compress(&m_info);
        return !m_destination.failed || Fail();
    }

private:
    bool Fail()
    {
        // A failed write raises no libjpeg error, so `fatal` may be empty then.
        m_problem = m_destination.failed ? _("the file could not be written")
                                         : wxString::FromUTF8(m_errors.fatal);
        return false;
    }

    jpeg_compress_struct m_info{};
    Errors m_errors;
    Destination m_destination;
    std::vector<Segment> m_segments;
    bool m_created = false;
    bool m_grey = false;  // written as one channel
    std::vector<unsigned char> m_greyRow;
};

}  // namespace

std::unique_ptr<BandReader> OpenJpegBands(ByteFile& file, unsigned denominator,
                                          wxString& problem)
{
    return OpenedReader(std::make_unique<JpegBandReader>(file), problem, denominator);
}

// The writer keeps using `file` until Finish, so it must outlive the writer; `settings` is needed
// only during this call.
std::unique_ptr<BandWriter> OpenJpegBandWriter(ByteFile& file, const JpegBandSettings& settings,
                                               wxString& problem)
{
    auto writer = std::make_unique<JpegBandWriter>(file);
    if (writer->Open(settings))
        return writer;
    problem = writer->Problem();
    return nullptr;
}

Bytes ReadJpegHead(ByteFile& file, size_t most)
{
    Bytes head = ReadAt(file, 0, 2);
    if (head.size() != 2 || head[0] != 0xFF || head[1] != 0xD8)
        return {};
    // What has been read is an unbroken start of the file, so the size of `head` is also the
    // offset of the next marker. The limit is tested before each segment, so the result can exceed
    // `most` by the scan header and the two bytes added after it.
    while (head.size() < most) {
        const Bytes marker = ReadAt(file, head.size(), 4);
        if (marker.size() != 4 || marker[0] != 0xFF)
            return {};
        const size_t length = size_t(marker[2]) << 8 | marker[3];
        if (length < 2)
            return {};
        const Bytes segment = ReadAt(file, head.size(), 2 + length);
        if (segment.size() != 2 + length)
            return {};
        head.insert(head.end(), segment.begin(), segment.end());
        if (marker[1] == 0xDA) {
            head.push_back(0xFF);
            head.push_back(JPEG_EOI);
            return head;
        }
    }
    return {};
}
