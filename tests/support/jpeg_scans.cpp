#include "tests/support/jpeg_scans.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include <wx/wxcrt.h>

namespace {

struct Jumping {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void Jump(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<Jumping*>(info->err)->jump, 1);
}

bool ReadScans(std::FILE* file)
{
    jpeg_decompress_struct info;
    Jumping errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = Jump;
    jpeg_create_decompress(&info);
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    const bool several = jpeg_has_multiple_scans(&info);
    jpeg_destroy_decompress(&info);
    return several;
}

}  // namespace

bool JpegHasMultipleScans(const wxString& path)
{
    std::FILE* file = wxFopen(path, "rb");
    if (!file)
        return false;
    const bool several = ReadScans(file);
    std::fclose(file);
    return several;
}
