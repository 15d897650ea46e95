/*
 * Stores a JPEG again in progressive scans without decoding it to pixels: the quantized
 * coefficients go from a decompressor straight into a compressor. MakeProgressive owns the output
 * buffer and the message text, and Transcode runs libjpeg on them. A fatal libjpeg error jumps
 * back into Transcode, which destroys both libjpeg objects and hands the error's text out as the
 * reason.
 */
#include "batch/formats/jpeg/jpeg_progressive.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace {

struct JumpingErrors {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void JumpOnError(j_common_ptr info)
{
    // The cast holds only while base is the first member of JumpingErrors, since err points at
    // base.
    auto* errors = reinterpret_cast<JumpingErrors*>(info->err);
    errors->base.format_message(info, errors->message);
    std::longjmp(errors->jump, 1);
}

void IgnoreMessage(j_common_ptr, int) {}

// Kept apart so that no object with a destructor lives in the frame a
// libjpeg error jumps back to. `output` and `length` are libjpeg's buffer,
// which the caller frees.
bool Transcode(const Bytes& baseline, unsigned char*& output, unsigned long& length,
               char (&message)[JMSG_LENGTH_MAX])
{
    jpeg_decompress_struct source;
    jpeg_compress_struct destination;
    JumpingErrors sourceErrors;
    JumpingErrors destinationErrors;
    source.err = jpeg_std_error(&sourceErrors.base);
    destination.err = jpeg_std_error(&destinationErrors.base);
    sourceErrors.base.error_exit = destinationErrors.base.error_exit = JumpOnError;
    sourceErrors.base.emit_message = destinationErrors.base.emit_message = IgnoreMessage;
    sourceErrors.message[0] = destinationErrors.message[0] = '\0';
    jpeg_create_decompress(&source);
    jpeg_create_compress(&destination);
    if (setjmp(sourceErrors.jump) || setjmp(destinationErrors.jump)) {
        // Only the side that failed has text, because both messages were emptied beforehand.
        std::snprintf(message, sizeof message, "%s",
                      sourceErrors.message[0] ? sourceErrors.message : destinationErrors.message);
        jpeg_destroy_compress(&destination);
        jpeg_destroy_decompress(&source);
        return false;
    }
    jpeg_mem_src(&source, baseline.data(), static_cast<unsigned long>(baseline.size()));
    jpeg_read_header(&source, TRUE);
    jvirt_barray_ptr* coefficients = jpeg_read_coefficients(&source);
    jpeg_copy_critical_parameters(&source, &destination);
    // This has to follow the parameter copy, which resets the compressor to its defaults, scan
    // script included.
    jpeg_simple_progression(&destination);
    jpeg_mem_dest(&destination, &output, &length);
    jpeg_write_coefficients(&destination, coefficients);
    jpeg_finish_compress(&destination);
    // The coefficient arrays belong to source, so it is finished only after the compressor has
    // written them out.
    jpeg_finish_decompress(&source);
    jpeg_destroy_compress(&destination);
    jpeg_destroy_decompress(&source);
    return true;
}

}  // namespace

bool MakeProgressive(const Bytes& baseline, Bytes& progressive, wxString& reason)
{
    unsigned char* output = nullptr;
    unsigned long length = 0;
    char message[JMSG_LENGTH_MAX] = "";
    const bool made = Transcode(baseline, output, length, message);
    if (made)
        progressive.assign(output, output + length);
    else
        reason = wxString::FromUTF8(message);
    // libjpeg allocates this buffer with malloc; after an early failure it is still null, which
    // free accepts.
    std::free(output);
    return made;
}
