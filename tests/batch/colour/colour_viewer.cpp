/*
 * Decodes a picture file as a colour-managed viewer would and measures how far two such pictures
 * lie apart. ViewFile picks a decoder by extension, either the format's own library or a
 * command-line tool whose output is then read, and yields 8-bit samples with the ICC profile that
 * describes them. CICP numbers and PNG gamma are turned into profiles too, so one path serves them
 * all. LabOf takes the samples through the profile to Lab, with sRGB as the fallback, and
 * CompareBlocks averages Lab over a grid and sums up the CIEDE2000 differences.
 */
#include "tests/batch/colour/colour_viewer.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <lcms2.h>
#include <png.h>
#include <tiffio.h>
#include <wx/ffile.h>
#include <wx/filename.h>

#include "tests/support/external_tools.h"

namespace {

// Lets a unique_ptr own an lcms handle, which is a plain void pointer. unique_ptr does not call
// the deleter on null, so a profile that failed to open needs no special care.
struct ProfileClose {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using Profile = std::unique_ptr<void, ProfileClose>;

// Closes the profile it is given, so the caller must not use the handle afterwards.
Bytes Saved(cmsHPROFILE profile)
{
    cmsUInt32Number size = 0;
    // Called without a buffer, lcms only reports the size needed; the second call writes the
    // bytes.
    cmsSaveProfileToMem(profile, nullptr, &size);
    Bytes bytes(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

// Takes over `curve` and frees it once the profile is saved, so a caller must pass a fresh one and
// not free it. The same curve serves red, green and blue.
Bytes RgbProfile(cmsCIExyY white, cmsCIExyYTRIPLE primaries, cmsToneCurve* curve)
{
    cmsToneCurve* curves[3] = {curve, curve, curve};
    Bytes profile = Saved(cmsCreateRGBProfile(&white, &primaries, curves));
    cmsFreeToneCurve(curve);
    return profile;
}

// The caller owns the curve. Type 4 of lcms takes g, a, b, c, d and gives (aX + b)^g from d
// upwards and cX below it. So 0.5 decodes to ((0.5 + 0.055) / 1.055)^2.4, about 0.214.
cmsToneCurve* SrgbCurve()
{
    const double parameters[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    return cmsBuildParametricToneCurve(nullptr, 4, parameters);
}

constexpr cmsCIExyY kD65 = {0.3127, 0.3290, 1};

// A file that is missing gives empty bytes and no error of its own. The decoders below fail on
// those, and ViewFile then reports the path.
Bytes ReadAllBytes(const wxString& path)
{
    wxFFile file(path, "rb");
    Bytes bytes(static_cast<size_t>(file.IsOpened() ? file.Length() : 0));
    if (!bytes.empty())
        file.Read(bytes.data(), bytes.size());
    return bytes;
}

// "copy.avif" becomes "copy-viewed.png" in the scratch folder. The old extension is dropped, so
// copy.avif and copy.jxl share that name, and a result must be read before the next picture is
// viewed.
wxString Scratch(const wxString& scratch, const wxString& path, const wxString& extension)
{
    return wxFileName(scratch, wxFileName(path).GetName() + "-viewed." + extension).GetFullPath();
}

// ---- JPEG, through libjpeg itself

struct JpegErrors {
    // Must stay the first member: libjpeg hands back a pointer to this part, and JumpOut casts it
    // to the whole struct to reach `jump`.
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// Stands in for libjpeg's own handler, which would end the whole test program. It must not return,
// as libjpeg does not expect to go on after an error. The jump runs no destructors, so ReadJpeg
// keeps only plain locals between its setjmp and the library calls.
void JumpOut(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

bool ReadJpeg(const Bytes& file, ViewedPicture& picture)
{
    jpeg_decompress_struct info;
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.base);
    // Set after jpeg_std_error, which fills in the whole struct and would overwrite it.
    errors.base.error_exit = JumpOut;
    JOCTET* icc = nullptr;
    unsigned iccSize = 0;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
    // Has to come before jpeg_read_header, because libjpeg drops APP2 markers it was not told to
    // keep. A large profile is spread over several of them, which jpeg_read_icc_profile joins
    // again.
    jpeg_save_markers(&info, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&info, TRUE);
    if (jpeg_read_icc_profile(&info, &icc, &iccSize)) {
        picture.icc.assign(icc, icc + iccSize);
        // The library allocates this buffer with malloc and leaves it to the caller to free.
        std::free(icc);
    }
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    // Adobe's CMYK JPEGs store 255 for no ink. The samples are turned round after decoding, so
    // that 55 becomes 200 and, as in a TIFF, 0 means bare paper, which is what lcms takes 8-bit
    // CMYK to mean.
    const bool inverted = cmyk && info.saw_Adobe_marker;
    // Grey stays one channel, so that the tests can tell a grey copy from an RGB one. YCCK is
    // asked for as CMYK, since libjpeg does not turn it into RGB.
    info.out_color_space = cmyk                                       ? JCS_CMYK
                           : info.jpeg_color_space == JCS_GRAYSCALE ? JCS_GRAYSCALE
                                                                    : JCS_RGB;
    jpeg_start_decompress(&info);
    picture.width = static_cast<int>(info.output_width);
    picture.height = static_cast<int>(info.output_height);
    picture.channels = info.output_components;
    const size_t row = static_cast<size_t>(picture.width) * picture.channels;
    picture.samples.resize(row * picture.height);
    // jpeg_read_scanlines moves output_scanline on by itself, so the loop needs no counter of its
    // own.
    while (info.output_scanline < info.output_height) {
        JSAMPROW at = picture.samples.data() + row * info.output_scanline;
        jpeg_read_scanlines(&info, &at, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    if (inverted)
        for (unsigned char& sample : picture.samples)
            sample = static_cast<unsigned char>(255 - sample);
    return true;
}

// ---- PNG, through libpng itself, with what its chunks say of the colours

struct PngInput {
    // Only borrowed: the bytes must outlive the reading.
    const Bytes* file;
    size_t at;
};

void ReadFromMemory(png_structp png, png_bytep data, png_size_t length)
{
    auto* input = static_cast<PngInput*>(png_get_io_ptr(png));
    // Compared with what is left, not by adding `length` to `at`, so the sum cannot overflow and
    // `at` never passes the end. png_error does not return; it jumps to the setjmp in ReadPng.
    if (input->file->size() - input->at < length)
        png_error(png, "cut short");
    std::copy_n(input->file->data() + input->at, length, data);
    input->at += length;
}

// Empty when the file has no gAMA. gAMA holds the encoding exponent times 100000, so the decoding
// exponent is 1e5 / gamma: a stored 45455 gives about 2.2, and 100000 gives 1. Without cHRM, the
// white and primaries of sRGB are assumed.
Bytes GammaProfile(png_structp png, png_infop info)
{
    png_fixed_point gamma = 0;
    if (!png_get_gAMA_fixed(png, info, &gamma) || gamma <= 0)
        return {};
    cmsCIExyY white = kD65;
    cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}};
    png_fixed_point w[8];
    // The order is white, red, green, blue, each as x then y and scaled by 100000: 31270 stands
    // for 0.3127.
    if (png_get_cHRM_fixed(png, info, &w[0], &w[1], &w[2], &w[3], &w[4], &w[5], &w[6], &w[7])) {
        white = {w[0] / 1e5, w[1] / 1e5, 1};
        primaries = {{w[2] / 1e5, w[3] / 1e5, 1}, {w[4] / 1e5, w[5] / 1e5, 1},
                     {w[6] / 1e5, w[7] / 1e5, 1}};
    }
    return RgbProfile(white, primaries, cmsBuildGamma(nullptr, 1e5 / gamma));
}

bool ReadPng(const Bytes& file, ViewedPicture& picture)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    PngInput input{&file, 0};
    png_set_read_fn(png, &input, ReadFromMemory);
    png_read_info(png, info);
    // Together these three leave 8-bit grey or RGB: expanding turns a palette into RGB and fewer
    // than 8 bits into 8, then the low byte of 16-bit samples and any alpha are dropped.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 profileSize = 0;
    int intent = 0;
    // An embedded profile goes first, then the sRGB chunk, then gamma. With an sRGB chunk the
    // profile stays empty, which LabOf reads as sRGB, even if gAMA is there as well.
    if (png_get_iCCP(png, info, &name, &compression, &profile, &profileSize))
        picture.icc.assign(profile, profile + profileSize);
    else if (!png_get_sRGB(png, info, &intent))
        picture.icc = GammaProfile(png, info);
    // Must come before the channels and row size are asked for, so that they describe the rows as
    // converted. A row of 32 pixels of 16-bit RGBA takes 256 bytes in the file's layout but 96
    // once converted.
    png_read_update_info(png, info);
    picture.width = static_cast<int>(png_get_image_width(png, info));
    picture.height = static_cast<int>(png_get_image_height(png, info));
    picture.channels = png_get_channels(png, info);
    const size_t row = png_get_rowbytes(png, info);
    picture.samples.resize(row * picture.height);
    std::vector<png_bytep> rows(static_cast<size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y)
        rows[static_cast<size_t>(y)] = picture.samples.data() + row * y;
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// ---- TIFF, through libtiff itself

bool ReadTiff(const wxString& path, ViewedPicture& picture)
{
    TIFF* tiff = TIFFOpen(path.utf8_str(), "r");
    if (!tiff)
        return false;
    uint32_t width = 0, height = 0, length = 0;
    uint16_t photometric = 0, bits = 8;
    void* profile = nullptr;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetField(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    // The profile's memory belongs to libtiff and goes with TIFFClose, hence the copy.
    if (TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &length, &profile) && profile)
        picture.icc.assign(static_cast<unsigned char*>(profile),
                           static_cast<unsigned char*>(profile) + length);
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    // CMYK as it is stored, for its profile.
    if (photometric == PHOTOMETRIC_SEPARATED) {
        // The RGBA reader further down would turn the inks into RGB by a formula of its own, and
        // the file's CMYK profile could no longer be applied.
        picture.channels = 4;
        picture.samples.resize(static_cast<size_t>(width) * height * 4);
        bool read = true;
        if (TIFFIsTiled(tiff)) {
            uint32_t tileWidth = 0, tileLength = 0;
            TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tileWidth);
            TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tileLength);
            std::vector<unsigned char> tile(static_cast<size_t>(TIFFTileSize(tiff)));
            for (uint32_t top = 0; top < height; top += tileLength)
                for (uint32_t left = 0; left < width; left += tileWidth) {
                    // A failed tile makes the result false but does not stop the loop, so the file
                    // is still closed below.
                    read &= TIFFReadTile(tiff, tile.data(), left, top, 0, 0) >= 0;
                    // Tiles at the right and bottom edges are stored at full size, so only the
                    // part inside the picture is copied. With a width of 64 and tiles 48 wide, the
                    // second tile gives min(48, 64 - 48) = 16 pixels a row.
                    for (uint32_t row = 0; row < tileLength && top + row < height; ++row)
                        std::copy_n(tile.data() + size_t{row} * tileWidth * 4,
                                    size_t{std::min(tileWidth, width - left)} * 4,
                                    picture.samples.data() + (size_t{top + row} * width + left) * 4);
                }
        } else if (bits == 16) {
            std::vector<uint16_t> row(static_cast<size_t>(width) * 4);
            for (uint32_t y = 0; y < height; ++y) {
                read &= TIFFReadScanline(tiff, row.data(), y) >= 0;
                // Rounds to the nearest 8-bit value and undoes widening by 257 exactly: 65535
                // gives 255, 257 gives 1 and 300 gives 428 / 257 = 1.
                for (size_t i = 0; i < row.size(); ++i)
                    picture.samples[size_t{y} * width * 4 + i] =
                        static_cast<unsigned char>((row[i] + 128u) / 257u);
            }
        } else {
            for (uint32_t y = 0; y < height; ++y)
                read &= TIFFReadScanline(tiff, picture.samples.data() + size_t{y} * width * 4, y) >= 0;
        }
        TIFFClose(tiff);
        return read;
    }
    std::vector<uint32_t> rgba(static_cast<size_t>(width) * height);
    // Gives 8-bit samples even for a 16-bit file, still in the file's own colour space, as the
    // profile is not applied. The orientation is stated because libtiff would otherwise put the
    // bottom row first.
    const bool read =
        TIFFReadRGBAImageOriented(tiff, width, height, rgba.data(), ORIENTATION_TOPLEFT, 0);
    TIFFClose(tiff);
    // In a grey picture red, green and blue are equal here, so red alone is kept.
    picture.channels = photometric == PHOTOMETRIC_MINISBLACK ? 1 : 3;
    for (const uint32_t pixel : rgba) {
        picture.samples.push_back(static_cast<unsigned char>(TIFFGetR(pixel)));
        if (picture.channels == 3) {
            picture.samples.push_back(static_cast<unsigned char>(TIFFGetG(pixel)));
            picture.samples.push_back(static_cast<unsigned char>(TIFFGetB(pixel)));
        }
    }
    return read;
}

// ---- PPM and PGM, as the tools write them

bool ReadPnm(const Bytes& file, ViewedPicture& picture)
{
    // sscanf needs a string that ends in a null, which the file's bytes do not promise. The first
    // 64 bytes are enough for the header.
    std::string head(file.begin(), file.begin() + static_cast<long>(std::min<size_t>(64, file.size())));
    int width = 0, height = 0, top = 0, used = 0;
    char kind = 0;
    // %n is not counted in the result, so 4 means that the letter and all three numbers were read.
    // Only the binary kinds are taken, P5 for grey and P6 for RGB; empty input fails here.
    if (std::sscanf(head.c_str(), "P%c %d %d %d%n", &kind, &width, &height, &top, &used) != 4 ||
        (kind != '5' && kind != '6') || top < 1 || top > 65535)
        return false;
    picture.width = width;
    picture.height = height;
    picture.channels = kind == '6' ? 3 : 1;
    // Samples of more than 8 bits take two bytes, big-endian.
    const size_t sampleBytes = top < 256 ? 1 : 2;
    // A single whitespace byte parts the header from the samples. For "P6\n32 24\n255\n", `used`
    // is 12 and the samples start at 13. Skipping more whitespace could swallow samples that look
    // like it.
    const size_t start = static_cast<size_t>(used) + 1;
    const size_t count = static_cast<size_t>(width) * height * picture.channels;
    if (file.size() < start + count * sampleBytes)
        return false;
    // Each sample is scaled from 0..top to 0..255 and rounded: with a top of 1023, 512 gives (512
    // * 255 + 511) / 1023 = 128.
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* at = file.data() + start + i * sampleBytes;
        const unsigned value = sampleBytes == 1 ? at[0] : unsigned{at[0]} << 8 | at[1];
        picture.samples.push_back(static_cast<unsigned char>((value * 255 + top / 2) / top));
    }
    return true;
}

// No profile, or one that lcms cannot open, counts as RGB, so the tests for grey in ViewFile are
// true only of a real grey profile.
cmsColorSpaceSignature SpaceOf(const Bytes& icc)
{
    const Profile profile(
        icc.empty() ? nullptr
                    : cmsOpenProfileFromMem(icc.data(), static_cast<cmsUInt32Number>(icc.size())));
    return profile ? cmsGetColorSpace(profile.get()) : cmsSigRgbData;
}

// A grey profile of a CICP transfer (BT.709's; empty for sRGB's, the
// default).
Bytes GreyProfileOfCicp(int transfer)
{
    // Other transfers give an empty profile as well, and LabOf then uses sRGB's curve for the grey
    // samples.
    if (transfer != 1 && transfer != 6)
        return {};
    // The inverse of BT.709's curve, in the parameter order of SrgbCurve. Here 0.5 decodes to
    // about 0.26 against 0.21 with sRGB's, so mixing up the two would show in the comparison.
    const double parameters[5] = {1 / 0.45, 1 / 1.099, 0.099 / 1.099, 1 / 4.5, 0.081};
    cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 4, parameters);
    Bytes profile = Saved(cmsCreateGrayProfile(&kD65, curve));
    cmsFreeToneCurve(curve);
    return profile;
}

// What exiftool finds of a file's ICC profile, or its CICP numbers made one
// (a grey one for a picture decoded grey).
Bytes ProfileOfFile(const wxString& path, bool grey)
{
    // exiftool writes the profile beside the picture, "copy.webp" giving "copy-webp.icc". The
    // extension is part of the name so that copy.avif and copy.heic do not share a file. This name
    // and the pattern passed to -w! must stay in step.
    const wxFileName name(path);
    const wxString icc =
        wxFileName(name.GetPath(), name.GetName() + "-" + name.GetExt() + ".icc").GetFullPath();
    RunExiftool({"-q", "-b", "-ICC_Profile", "-w!", "%d%f-" + name.GetExt() + ".icc", path});
    // exiftool writes no file when there is no profile, so its presence is the answer. A profile
    // goes before the CICP numbers.
    if (wxFileExists(icc))
        return ReadAllBytes(icc);
    // 2 is CICP's number for "unspecified". It stands when exiftool finds no number, and leads to
    // an empty profile below.
    long primaries = 2, transfer = 2;
    ExifTag(path, "ColorPrimaries").ToLong(&primaries);
    ExifTag(path, "TransferCharacteristics").ToLong(&transfer);
    if (grey)
        return GreyProfileOfCicp(static_cast<int>(transfer));
    return ProfileOfCicp(static_cast<int>(primaries), static_cast<int>(transfer));
}

}  // namespace

// A value without a case gives empty bytes, which the rest of this code would take as sRGB.
Bytes TestProfile(TestSpace space)
{
    switch (space) {
    case TestSpace::Srgb:
        return Saved(cmsCreate_sRGBProfile());
    case TestSpace::DisplayP3:
        return RgbProfile(kD65, {{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}},
                          SrgbCurve());
    case TestSpace::AdobeRgb:
        return RgbProfile(kD65, {{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}},
                          cmsBuildGamma(nullptr, 563 / 256.0));
    case TestSpace::ProPhoto:
        // ProPhoto's white is D50, unlike the D65 of the other RGB spaces here.
        return RgbProfile({0.3457, 0.3585, 1},
                          {{0.7347, 0.2653, 1}, {0.1596, 0.8404, 1}, {0.0366, 0.0001, 1}},
                          cmsBuildGamma(nullptr, 1.8));
    case TestSpace::Grey: {
        cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
        Bytes profile = Saved(cmsCreateGrayProfile(cmsD50_xyY(), curve));
        cmsFreeToneCurve(curve);
        return profile;
    }
    }
    return {};
}

// Knows the primaries of BT.709 (1), BT.2020 (9) and Display P3 (12) with the transfers of sRGB
// (13) and BT.709 (1 and 6). So 12 with 13 gives Display P3. Anything else, PQ (16) included,
// gives empty bytes, which LabOf takes as sRGB.
Bytes ProfileOfCicp(int primaries, int transfer)
{
    cmsCIExyYTRIPLE xy;
    switch (primaries) {
    case 1: xy = {{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}}; break;
    case 9: xy = {{0.708, 0.292, 1}, {0.170, 0.797, 1}, {0.131, 0.046, 1}}; break;
    case 12: xy = {{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}}; break;
    default: return {};
    }
    if (transfer == 13)
        return RgbProfile(kD65, xy, SrgbCurve());
    if (transfer == 1 || transfer == 6) {
        const double parameters[5] = {1 / 0.45, 1 / 1.099, 0.099 / 1.099, 1 / 4.5, 0.081};
        return RgbProfile(kD65, xy, cmsBuildParametricToneCurve(nullptr, 4, parameters));
    }
    return {};
}

// Returns the picture even when reading fails, after recording a test failure, so a caller must be
// ready for one without samples.
ViewedPicture ViewFile(const wxString& path, const wxString& scratch)
{
    ViewedPicture picture;
    const wxString extension = wxFileName(path).GetExt().Lower();
    bool read = false;
    if (extension == "jpg") {
        read = ReadJpeg(ReadAllBytes(path), picture);
    } else if (extension == "png") {
        read = ReadPng(ReadAllBytes(path), picture);
    } else if (extension == "tif") {
        read = ReadTiff(path, picture);
    } else if (extension == "pnm") {
        read = ReadPnm(ReadAllBytes(path), picture);
    } else if (extension == "bmp") {
        // The PPM carries no profile and none is looked up, so a BMP is always seen as sRGB, as is
        // a PNM.
        const wxString ppm = Scratch(scratch, path, "ppm");
        RunConvert({path, "ppm:" + ppm});
        read = ReadPnm(ReadAllBytes(ppm), picture);
    } else if (extension == "webp") {
        const wxString ppm = Scratch(scratch, path, "ppm");
        RunTool({"dwebp", "-quiet", path, "-ppm", "-o", ppm});
        read = ReadPnm(ReadAllBytes(ppm), picture);
        // dwebp's PPM holds samples alone, so the profile is taken from the WebP file itself.
        picture.icc = ProfileOfFile(path, false);
    } else if (extension == "heic" && SpaceOf(ProfileOfFile(path, false)) == cmsSigGrayData) {
        // heif-convert writes a monochrome picture as RGB, which libpng
        // refuses beside a grey profile: it goes through a JPEG of the best
        // quality instead.
        const wxString jpeg = Scratch(scratch, path, "jpg");
        RunTool({"heif-convert", "-q", "100", path, jpeg});
        read = ReadJpeg(ReadAllBytes(jpeg), picture);
        // Replaces whatever profile the JPEG in between carried with that of the HEIC itself.
        picture.icc = ProfileOfFile(path, false);
    } else {
        // avifdec, heif-convert and djxl write a PNG with the file's profile;
        // the first two pass on no CICP numbers. djxl 0.7 gives wrong 8-bit
        // samples of a deep picture in Display P3, right 16-bit ones.
        const wxString png = Scratch(scratch, path, "png");
        if (extension == "avif")
            RunTool({"avifdec", "-d", "8", path, png});
        else if (extension == "heic")
            RunTool({"heif-convert", path, png});
        else if (RunTool({"jxlinfo", path}).front().Contains(" 8-bit"))
            RunTool({"djxl", path, png});
        else
            RunTool({"djxl", "--bits_per_sample=16", path, png});
        read = ReadPng(ReadAllBytes(png), picture);
        // The PNG's own profile goes first. For AVIF and HEIC an empty one may mean that the tool
        // left out the CICP numbers, so the file is asked; for JPEG XL it is left to mean sRGB.
        if (picture.icc.empty() && extension != "jxl")
            picture.icc = ProfileOfFile(path, picture.channels == 1);
    }
    // A monochrome picture decoded as RGB, its grey profile beside it: a
    // viewer shows its one channel.
    if (picture.channels == 3 && SpaceOf(picture.icc) == cmsSigGrayData) {
        // Compacts in place: sample i is read from 3 * i, never behind the place being written, so
        // nothing is overwritten before it is read. The channel count must follow, as LabOf picks
        // the sample format by it and lcms makes no transform from RGB samples and a grey profile.
        for (size_t i = 0; i < picture.samples.size() / 3; ++i)
            picture.samples[i] = picture.samples[3 * i];
        picture.samples.resize(picture.samples.size() / 3);
        picture.channels = 1;
    }
    EXPECT_TRUE(read) << path << " could not be read";
    return picture;
}

// CMYK without a profile, as viewers show it: each colour the paper less
// its ink and the black, taken as sRGB.
ViewedPicture AsPlainRgb(const ViewedPicture& cmyk)
{
    // The copy keeps the size and the empty profile, so LabOf goes on to treat the result as sRGB.
    // With 55 of an ink and 51 of black, a colour becomes 200 * 204 / 255 = 160.
    ViewedPicture rgb = cmyk;
    rgb.channels = 3;
    rgb.samples.clear();
    for (size_t at = 0; at < cmyk.samples.size(); at += 4)
        for (int c = 0; c < 3; ++c)
            rgb.samples.push_back(static_cast<unsigned char>(
                (255 - cmyk.samples[at + static_cast<size_t>(c)]) * (255 - cmyk.samples[at + 3]) /
                255));
    return rgb;
}

std::vector<Lab> LabOf(const ViewedPicture& given)
{
    // Both arms of the choice yield a temporary, whose life the reference extends to the end of
    // the function.
    const ViewedPicture& picture =
        given.channels == 4 && given.icc.empty() ? AsPlainRgb(given) : given;
    Bytes icc = picture.icc;
    // The fallback has to fit the channel count: grey samples get a grey profile with sRGB's
    // curve, since an RGB profile cannot describe them.
    if (icc.empty())
        icc = picture.channels == 1 ? [] {
            cmsToneCurve* curve = SrgbCurve();
            Bytes grey = Saved(cmsCreateGrayProfile(cmsD50_xyY(), curve));
            cmsFreeToneCurve(curve);
            return grey;
        }()
                                    : TestProfile(TestSpace::Srgb);
    const Profile source(cmsOpenProfileFromMem(icc.data(), static_cast<cmsUInt32Number>(icc.size())));
    const Profile lab(cmsCreateLab4Profile(nullptr));
    const cmsUInt32Number format = picture.channels == 1   ? TYPE_GRAY_8
                                   : picture.channels == 4 ? TYPE_CMYK_8
                                                           : TYPE_RGB_8;
    // lcms writes three doubles a pixel straight into this vector, so Lab has to consist of just
    // L, a and b as doubles, in that order.
    std::vector<Lab> result(static_cast<size_t>(picture.width) * picture.height);
    // Relative colorimetry maps each profile's white to the same Lab white, so spaces with
    // different white points compare fairly. Black point compensation does the same at the dark
    // end, which matters for CMYK, whose black is not fully dark.
    cmsHTRANSFORM transform =
        source ? cmsCreateTransform(source.get(), format, lab.get(), TYPE_Lab_DBL,
                                    INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_BLACKPOINTCOMPENSATION)
               : nullptr;
    // On failure the result still has one entry for each pixel, so CompareBlocks can index it and
    // the test ends with a message instead of a crash.
    EXPECT_TRUE(transform) << "a profile that does not fit the picture's samples";
    if (!transform)
        return result;
    cmsDoTransform(transform, picture.samples.data(), result.data(),
                   static_cast<cmsUInt32Number>(result.size()));
    cmsDeleteTransform(transform);
    return result;
}

// The two pictures may differ in size, as a source and its half do, because only the means of
// matching blocks are compared. Averaging also evens out fine noise from lossy coding, so what
// remains is mostly a shift of colour.
Difference CompareBlocks(const ViewedPicture& a, const ViewedPicture& b, int columns, int rows)
{
    const auto means = [&](const ViewedPicture& picture) {
        const std::vector<Lab> lab = LabOf(picture);
        std::vector<cmsCIELab> blocks(static_cast<size_t>(columns) * rows, cmsCIELab{0, 0, 0});
        std::vector<int> counts(blocks.size(), 0);
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                // Integer division picks the block, and the row must be divided before it is
                // multiplied by `columns`. With 8 columns, x = 20 of 64 and x = 10 of 32 both fall
                // in column 2; with 6 rows, y = 30 of 48 gives row 3, whose first block is 24.
                const size_t block = static_cast<size_t>(y * rows / picture.height * columns +
                                                         x * columns / picture.width);
                const Lab& pixel = lab[static_cast<size_t>(y) * picture.width + x];
                blocks[block].L += pixel.L;
                blocks[block].a += pixel.a;
                blocks[block].b += pixel.b;
                ++counts[block];
            }
        // A picture smaller than the grid leaves some blocks without pixels; they stay at zero
        // instead of being divided by it.
        for (size_t i = 0; i < blocks.size(); ++i)
            if (counts[i] > 0) {
                blocks[i].L /= counts[i];
                blocks[i].a /= counts[i];
                blocks[i].b /= counts[i];
            }
        return blocks;
    };
    const std::vector<cmsCIELab> first = means(a), second = means(b);
    std::vector<double> differences;
    for (size_t i = 0; i < first.size(); ++i)
        differences.push_back(cmsCIE2000DeltaE(&first[i], &second[i], 1, 1, 1));
    Difference difference;
    for (const double d : differences)
        difference.mean += d / static_cast<double>(differences.size());
    std::sort(differences.begin(), differences.end());
    // Needs the sorted order and at least one block. In a grid of 8 by 6 the index is 48 * 95 /
    // 100 = 45, the third largest difference, so two blocks may lie above the limit.
    difference.percentile95 = differences[differences.size() * 95 / 100];
    return difference;
}
