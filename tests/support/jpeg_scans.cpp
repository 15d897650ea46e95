/*
 * Answers questions about a JPEG from its header, without decoding pixels. Both public functions
 * hand ReadHeader a callback that copies out what they need while the libjpeg object is alive, and
 * the result keeps its starting value if reading fails.
 */
#include "tests/support/jpeg_scans.h"

#include <csetjmp>
#include <cstdio>
#include <functional>

#include <jpeglib.h>

#include <wx/wxcrt.h>

namespace {

// The base comes first, so the err pointer libjpeg holds is also the address of the whole struct
// and Jump can cast it back.
struct Jumping {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void Jump(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<Jumping*>(info->err)->jump, 1);
}

// Gives `read` the header of the JPEG at `path`; false if it cannot be read.
bool ReadHeader(const wxString& path, const std::function<void(jpeg_decompress_struct&)>& read)
{
    std::FILE* file = wxFopen(path, "rb");
    if (!file)
        return false;
    jpeg_decompress_struct info;
    Jumping errors;
    info.err = jpeg_std_error(&errors.base);
    // libjpeg's own error_exit ends the process; jumping out instead lets a broken file make this
    // return false.
    errors.base.error_exit = Jump;
    jpeg_create_decompress(&info);
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        std::fclose(file);
        return false;
    }
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    read(info);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    return true;
}

}  // namespace

bool JpegHasMultipleScans(const wxString& path)
{
    bool several = false;
    ReadHeader(path, [&several](jpeg_decompress_struct& info) {
        several = jpeg_has_multiple_scans(&info);
    });
    return several;
}

wxString JpegSamplingFactors(const wxString& path)
{
    wxString factors;
    ReadHeader(path, [&factors](const jpeg_decompress_struct& info) {
        for (int c = 0; c < info.num_components; ++c)
            factors += wxString::Format("%s%dx%d", c ? "," : "", info.comp_info[c].h_samp_factor,
                                        info.comp_info[c].v_samp_factor);
    });
    return factors;
}
