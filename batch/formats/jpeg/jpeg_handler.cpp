#include "batch/formats/jpeg/jpeg_handler.h"

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include <jpeglib.h>

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/stream.h>

#include "batch/formats/chroma.h"
#include "batch/formats/colour/colour_conversion.h"
#include "batch/formats/image_options.h"
#include "batch/formats/jpeg/cmyk_pixels.h"
#include "batch/formats/jpeg/jpeg_progressive.h"

namespace {

constexpr JDIMENSION kRowsPerCall = 16;

// Reads the stream as the toolkit's handler does: in small pieces, with an
// end of image made up where the data ends early, so that a damaged file
// decodes to the very same pixels.
struct StreamSource {
    jpeg_source_mgr base;
    wxInputStream* stream;
    JOCTET buffer[2048];
};

void InitSource(j_decompress_ptr) {}

boolean FillBuffer(j_decompress_ptr info)
{
    auto* source = reinterpret_cast<StreamSource*>(info->src);
    source->base.next_input_byte = source->buffer;
    source->base.bytes_in_buffer =
        source->stream->Read(source->buffer, sizeof source->buffer).LastRead();
    if (source->base.bytes_in_buffer == 0) {
        source->buffer[0] = 0xFF;
        source->buffer[1] = JPEG_EOI;
        source->base.bytes_in_buffer = 2;
    }
    return TRUE;
}

void SkipData(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr* source = info->src;
    while (count > static_cast<long>(source->bytes_in_buffer)) {
        count -= static_cast<long>(source->bytes_in_buffer);
        source->fill_input_buffer(info);
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= static_cast<size_t>(count);
}

// Leaves the stream just after the image, as the toolkit's handler does.
void TermSource(j_decompress_ptr info)
{
    auto* source = reinterpret_cast<StreamSource*>(info->src);
    if (source->base.bytes_in_buffer > 0)
        source->stream->SeekI(-static_cast<wxFileOffset>(source->base.bytes_in_buffer),
                              wxFromCurrent);
}

void UseStreamSource(StreamSource& source, wxInputStream& stream)
{
    source.base.init_source = InitSource;
    source.base.fill_input_buffer = FillBuffer;
    source.base.skip_input_data = SkipData;
    source.base.resync_to_restart = jpeg_resync_to_restart;
    source.base.term_source = TermSource;
    source.base.bytes_in_buffer = 0;
    source.base.next_input_byte = nullptr;
    source.stream = &stream;
}

// libjpeg's messages, kept instead of printed. A fatal error jumps back to
// the caller, which must not return.
struct CollectingErrors {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char fatal[JMSG_LENGTH_MAX];
    std::vector<std::string>* warnings;
    bool tooManyScans = false;
    // Held while a CMYK picture is decoded; released however it ends.
    JOCTET* profile;
    CmykConversion conversion;
};

void ReleaseCmykConversion(CollectingErrors& errors)
{
    CloseCmykConversion(errors.conversion);
    errors.conversion = nullptr;
    std::free(errors.profile);
    errors.profile = nullptr;
}

// Each scan of a progressive JPEG passes over the whole picture again, so a
// few kilobytes of thousands of scans take minutes (2,000 scans of 36 KB,
// 35 s). Encoders write a dozen at most; libjpeg-turbo advises a limit of a
// few hundred at most (its TurboJPEG API stops at 500), and this one is
// well within that.
void LimitScans(j_common_ptr common)
{
    auto* info = reinterpret_cast<j_decompress_ptr>(common);
    if (info->input_scan_number <= kMostJpegScans)
        return;
    auto* errors = reinterpret_cast<CollectingErrors*>(info->err);
    errors->tooManyScans = true;
    std::longjmp(errors->jump, 1);
}

void JumpOnError(j_common_ptr info)
{
    auto* errors = reinterpret_cast<CollectingErrors*>(info->err);
    errors->base.format_message(info, errors->fatal);
    std::longjmp(errors->jump, 1);
}

// Level -1 is a warning about damaged data; the others are traces.
void CollectWarning(j_common_ptr info, int level)
{
    if (level != -1)
        return;
    auto* errors = reinterpret_cast<CollectingErrors*>(info->err);
    char text[JMSG_LENGTH_MAX];
    errors->base.format_message(info, text);
    for (const std::string& known : *errors->warnings)
        if (known == text)
            return;
    errors->warnings->push_back(text);
}

// Kept apart from LoadFile so that no object with a destructor lives in the
// frame that a libjpeg error jumps back to. `fatal` gets libjpeg's words
// when it returns false.
bool Decode(wxImage& image, wxInputStream& stream, unsigned maxWidth, unsigned maxHeight,
            std::vector<std::string>& warnings, char (&fatal)[JMSG_LENGTH_MAX],
            bool& tooManyScans)
{
    jpeg_decompress_struct info;
    CollectingErrors errors;
    StreamSource source;
    jpeg_progress_mgr progress;
    progress.progress_monitor = LimitScans;
    jpeg_std_error(&errors.base);
    errors.base.error_exit = JumpOnError;
    errors.base.emit_message = CollectWarning;
    errors.fatal[0] = '\0';
    errors.warnings = &warnings;
    errors.profile = nullptr;
    errors.conversion = nullptr;
    info.err = &errors.base;
    if (setjmp(errors.jump)) {
        ReleaseCmykConversion(errors);
        if (info.src)
            TermSource(&info);
        jpeg_destroy_decompress(&info);
        if (image.IsOk())
            image.Destroy();
        std::copy(std::begin(errors.fatal), std::end(errors.fatal), fatal);
        tooManyScans = errors.tooManyScans;
        return false;
    }
    jpeg_create_decompress(&info);
    info.progress = &progress;
    UseStreamSource(source, stream);
    info.src = &source.base;
    // A CMYK picture's colours are only known through its profile.
    jpeg_save_markers(&info, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&info, TRUE);

    const bool cmyk = info.out_color_space == JCS_CMYK || info.out_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    if (maxWidth > 0 || maxHeight > 0) {
        unsigned& scale = info.scale_denom;
        while ((maxWidth && info.image_width / scale > maxWidth) ||
               (maxHeight && info.image_height / scale > maxHeight))
            scale *= 2;
    }
    jpeg_start_decompress(&info);

    // Not cleared: every row is written below, or the image is destroyed.
    image.Create(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                 false);
    if (!image.IsOk()) {
        jpeg_abort_decompress(&info);
        jpeg_destroy_decompress(&info);
        return false;
    }
    image.SetMask(false);
    unsigned char* pixels = image.GetData();
    const size_t rowBytes = static_cast<size_t>(info.output_width) * 3;
    if (cmyk) {
        unsigned profileSize = 0;
        if (jpeg_read_icc_profile(&info, &errors.profile, &profileSize))
            // Adobe's CMYK JPEGs, the common ones, store the samples inverted.
            errors.conversion =
                OpenCmykConversion(errors.profile, profileSize, info.saw_Adobe_marker);
        JSAMPARRAY row = info.mem->alloc_sarray(reinterpret_cast<j_common_ptr>(&info),
                                                JPOOL_IMAGE, info.output_width * 4, 1);
        while (info.output_scanline < info.output_height) {
            jpeg_read_scanlines(&info, row, 1);
            if (errors.conversion)
                ConvertCmyk(errors.conversion, row[0], pixels, info.output_width);
            else
                CmykToRgb(row[0], pixels, info.output_width);
            pixels += rowBytes;
        }
        ReleaseCmykConversion(errors);
    } else {
        // Straight into the image, several rows a call, so that libjpeg
        // neither copies rows out of a buffer of its own nor makes the
        // two rows of a merged upsampling one at a time.
        JSAMPROW rows[kRowsPerCall];
        while (info.output_scanline < info.output_height) {
            const JDIMENSION first = info.output_scanline;
            const JDIMENSION count = std::min<JDIMENSION>(kRowsPerCall, info.output_height - first);
            for (JDIMENSION i = 0; i < count; ++i)
                rows[i] = pixels + (first + i) * rowBytes;
            jpeg_read_scanlines(&info, rows, count);
        }
    }

    if (info.saw_JFIF_marker) {
        image.SetOption(wxIMAGE_OPTION_RESOLUTIONX, info.X_density);
        image.SetOption(wxIMAGE_OPTION_RESOLUTIONY, info.Y_density);
        image.SetOption(wxIMAGE_OPTION_RESOLUTIONUNIT, info.density_unit);
    }
    if (info.image_width != info.output_width || info.image_height != info.output_height) {
        image.SetOption(wxIMAGE_OPTION_ORIGINAL_WIDTH, static_cast<int>(info.image_width));
        image.SetOption(wxIMAGE_OPTION_ORIGINAL_HEIGHT, static_cast<int>(info.image_height));
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// What Encode works with, in memory that a libjpeg error cannot lose.
struct Encoding {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    unsigned char* buffer;  // libjpeg's, freed by the caller
    unsigned long size;
};

void JumpOutOfEncode(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<Encoding*>(info->err)->jump, 1);
}

// As the toolkit's encoder, but for the chroma. Kept apart so that no
// object with a destructor lives in the frame a libjpeg error jumps to.
bool Encode(const wxImage& image, Chroma chroma, int resolutionUnit, int resolutionX,
            int resolutionY, Encoding& encoding)
{
    jpeg_compress_struct info;
    info.err = jpeg_std_error(&encoding.base);
    encoding.base.error_exit = JumpOutOfEncode;
    if (setjmp(encoding.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &encoding.buffer, &encoding.size);
    const bool grey = chroma == Chroma::None;
    info.image_width = static_cast<JDIMENSION>(image.GetWidth());
    info.image_height = static_cast<JDIMENSION>(image.GetHeight());
    info.input_components = grey ? 1 : 3;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    if (image.HasOption(wxIMAGE_OPTION_QUALITY))
        jpeg_set_quality(&info, image.GetOptionInt(wxIMAGE_OPTION_QUALITY), TRUE);
    if (resolutionUnit != wxIMAGE_RESOLUTION_NONE) {
        info.X_density = static_cast<UINT16>(resolutionX);
        info.Y_density = static_cast<UINT16>(resolutionY);
        info.density_unit = static_cast<UINT8>(resolutionUnit);
    }
    // The luma is sampled so many times more often than each chroma
    // component, which stays at 1 x 1.
    const ChromaFactors factors = FactorsOf(chroma);
    info.comp_info[0].h_samp_factor = factors.across;
    info.comp_info[0].v_samp_factor = factors.down;
    jpeg_start_compress(&info, TRUE);
    const unsigned char* pixels = image.GetData();
    const size_t stride = static_cast<size_t>(info.image_width) * 3;
    JSAMPARRAY greyRow = info.mem->alloc_sarray(reinterpret_cast<j_common_ptr>(&info),
                                                JPOOL_IMAGE, info.image_width, 1);
    while (info.next_scanline < info.image_height) {
        const unsigned char* rgb = pixels + info.next_scanline * stride;
        JSAMPROW row = const_cast<unsigned char*>(rgb);
        if (grey) {
            for (JDIMENSION x = 0; x < info.image_width; ++x)
                greyRow[0][x] = rgb[3 * x];
            row = greyRow[0];
        }
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

}  // namespace

bool JpegHandler::SaveInOneScan(wxImage* image, wxOutputStream& stream, bool verbose)
{
    const std::optional<Chroma> chroma = GetChromaOption(*image);
    // The toolkit's own encoder writes 4:2:0.
    if (!chroma || *chroma == Chroma::Quarter)
        return wxJPEGHandler::SaveFile(image, stream, verbose);
    int resolutionX = 0, resolutionY = 0;
    const int unit = GetResolutionFromOptions(*image, &resolutionX, &resolutionY);
    Encoding encoding;
    encoding.buffer = nullptr;
    encoding.size = 0;
    const bool encoded = Encode(*image, *chroma, unit, resolutionX, resolutionY, encoding);
    const bool written = encoded && stream.WriteAll(encoding.buffer, encoding.size);
    std::free(encoding.buffer);
    if (!encoded && verbose)
        wxLogError(_("the JPEG encoder failed"));
    return written;
}

bool JpegHandler::LoadFile(wxImage* image, wxInputStream& stream, bool verbose, int)
{
    const unsigned maxWidth = static_cast<unsigned>(image->GetOptionInt(wxIMAGE_OPTION_MAX_WIDTH));
    const unsigned maxHeight =
        static_cast<unsigned>(image->GetOptionInt(wxIMAGE_OPTION_MAX_HEIGHT));
    image->Destroy();
    std::vector<std::string> warnings;
    char fatal[JMSG_LENGTH_MAX] = "";
    bool tooManyScans = false;
    if (!Decode(*image, stream, maxWidth, maxHeight, warnings, fatal, tooManyScans)) {
        if (verbose && tooManyScans)
            wxLogError(_("it is a progressive JPEG of more than %d scans"), kMostJpegScans);
        else if (verbose && fatal[0] != '\0')
            wxLogError("%s", wxString::FromUTF8(fatal));
        return false;
    }
    wxString joined;
    for (const std::string& warning : warnings)
        joined << (joined.empty() ? "" : "\n") << wxString::FromUTF8(warning);
    if (!joined.empty())
        image->SetOption(kImageOptionDecodeWarnings, joined);
    return true;
}

bool JpegHandler::SaveFile(wxImage* image, wxOutputStream& stream, bool verbose)
{
    if (image->GetOptionInt(kImageOptionProgressive) != 1)
        return SaveInOneScan(image, stream, verbose);
    // Written in one scan first; its coefficients are then stored again in
    // several, which changes no pixel.
    wxMemoryOutputStream baseline;
    if (!SaveInOneScan(image, baseline, verbose))
        return false;
    Bytes written(baseline.GetLength());
    baseline.CopyTo(written.data(), written.size());
    Bytes progressive;
    wxString reason;
    if (!MakeProgressive(written, progressive, reason)) {
        if (verbose)
            wxLogError("%s", reason);
        return false;
    }
    return stream.WriteAll(progressive.data(), progressive.size());
}
