#include "batch/formats/raw/raw_decoder.h"

#include <cstring>
#include <memory>

#include <libraw.h>
#include <wx/intl.h>
#if TOSKAVEL_RAW_OPENMP
#include <omp.h>
#endif

namespace {

// sRGB's tone curve, as LibRaw takes it: the power of its curved part and
// the slope of its straight foot (LibRaw's default is BT.709's).
constexpr double kSrgbPower = 1 / 2.4;
constexpr double kSrgbToeSlope = 12.92;

// What LibRaw reports through its callbacks while it reads the data, which
// it would otherwise print.
struct DataTrouble {
    bool cutShort = false;
    bool damaged = false;
    bool outOfMemory = false;
};

void NoteDataError(void* trouble, const char*, const int offset)
{
    // A negative offset is LibRaw's word for the end of the file.
    (offset < 0 ? static_cast<DataTrouble*>(trouble)->cutShort
                : static_cast<DataTrouble*>(trouble)->damaged) = true;
}

void NoteMemoryError(void* trouble, const char*, const char*)
{
    static_cast<DataTrouble*>(trouble)->outOfMemory = true;
}

// A LibRaw reading the file, which must outlive it; nothing when LibRaw
// does not take it for a RAW file.
std::unique_ptr<LibRaw> Open(const unsigned char* data, size_t size, DataTrouble& trouble)
{
    auto raw = std::make_unique<LibRaw>(LIBRAW_OPTIONS_NONE);
    raw->set_dataerror_handler(NoteDataError, &trouble);
    raw->set_memerror_handler(NoteMemoryError, &trouble);
    // LibRaw reads the buffer only, though its signature says otherwise.
    if (raw->open_buffer(const_cast<unsigned char*>(data), size) != LIBRAW_SUCCESS)
        return nullptr;
    return raw;
}

wxString ProblemOf(int error, const DataTrouble& trouble)
{
    if (trouble.outOfMemory || error == LIBRAW_UNSUFFICIENT_MEMORY)
        return _("there was not enough memory to read its RAW data");
    if (trouble.cutShort)
        return _("its RAW data is cut short");
    if (trouble.damaged || error == LIBRAW_DATA_ERROR || error == LIBRAW_IO_ERROR)
        return _("its RAW data is damaged");
    return wxString::Format(_("LibRaw could not read its RAW data (%s)"),
                            wxString::FromUTF8(libraw_strerror(error)));
}

}  // namespace

std::optional<PixelSize> ReadRawPictureSize(const unsigned char* data, size_t size)
{
    DataTrouble trouble;
    const std::unique_ptr<LibRaw> raw = Open(data, size, trouble);
    if (!raw)
        return std::nullopt;
    const libraw_image_sizes_t& sizes = raw->imgdata.sizes;
    // LibRaw's flip holds the EXIF orientation's turn in its bit 4.
    const bool sideways = (sizes.flip & 4) != 0;
    return sideways ? PixelSize{sizes.height, sizes.width} : PixelSize{sizes.width, sizes.height};
}

bool DecodeRaw(const Bytes& file, const RawDecoding& decoding, RawPicture& picture,
               wxString& problem)
{
    DataTrouble trouble;
    const std::unique_ptr<LibRaw> raw = Open(file.data(), file.size(), trouble);
    if (!raw) {
        problem = _("LibRaw does not read it as a camera RAW file");
        return false;
    }
    libraw_output_params_t& params = raw->imgdata.params;
    params.use_camera_wb = 1;
    params.output_color = 1;  // sRGB
    params.output_bps = decoding.bits;
    params.gamm[0] = kSrgbPower;
    params.gamm[1] = kSrgbToeSlope;
    params.half_size = decoding.halfSize ? 1 : 0;
#if TOSKAVEL_RAW_OPENMP
    // The run already gives each processor core a file of its own.
    omp_set_num_threads(1);
#endif
    int error = raw->unpack();
    if (error == LIBRAW_SUCCESS)
        error = raw->dcraw_process();
    if (error != LIBRAW_SUCCESS || trouble.cutShort || trouble.damaged) {
        problem = ProblemOf(error, trouble);
        return false;
    }
    const std::unique_ptr<libraw_processed_image_t, void (*)(libraw_processed_image_t*)> image(
        raw->dcraw_make_mem_image(&error), LibRaw::dcraw_clear_mem);
    if (!image || image->type != LIBRAW_IMAGE_BITMAP || image->colors != 3 ||
        image->bits != decoding.bits) {
        problem = ProblemOf(image ? LIBRAW_UNSPECIFIED_ERROR : error, trouble);
        return false;
    }
    picture.width = image->width;
    picture.height = image->height;
    picture.bits = image->bits;
    try {
        picture.pixels.assign(image->data, image->data + image->data_size);
    } catch (const std::bad_alloc&) {
        problem = ProblemOf(LIBRAW_UNSUFFICIENT_MEMORY, trouble);
        return false;
    }
    return true;
}
