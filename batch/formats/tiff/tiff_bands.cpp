/*
 * Reads and writes TIFF pictures a band of rows at a time through libtiff, whose input and output
 * callbacks work on a ByteFile. On opening, the reader checks the picture's size, pages and layout
 * and settles on one of three ways to decode: CMYK conversion, a direct copy of plain 8-bit RGB,
 * or libtiff's RGBA interface. Each read then goes on from the row the last one reached. The
 * writer sets the page's tags before any row, sends rows through DeflateStrips or libtiff's
 * scanline writer, and ends with the directory. Errors libtiff logs during a call become the
 * reported problem.
 */
#include "batch/formats/tiff/tiff_bands.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <tiffio.h>

#include <wx/imagtiff.h>

#include <wx/intl.h>

#include "batch/base/captured_log.h"
#include "batch/formats/bands/grey_rows.h"
#include "batch/formats/tiff/deflate_strips.h"
#include "batch/formats/tiff/tiff_cmyk.h"
#include "batch/formats/tiff/tiff_page_tags.h"

namespace {

// The most one band may take, RGBA: strips or tiles taller than this over
// the whole width are left to the whole-image decoder.
constexpr unsigned long long kMaxBandBytes = 64ULL << 20;

// The handle is the address OpenTiff gives to libtiff, so the ByteFile must outlive the TIFF.
ByteFile& FileOf(thandle_t handle)
{
    return *static_cast<ByteFile*>(handle);
}

tmsize_t ReadFile(thandle_t handle, void* buffer, tmsize_t size)
{
    // A negative size would become a huge size_t, so it reads nothing.
    return size < 0 ? 0 : static_cast<tmsize_t>(FileOf(handle).Read(buffer, size_t(size)));
}

tmsize_t WriteFile(thandle_t handle, void* buffer, tmsize_t size)
{
    // libtiff compares the answer with the size it asked for, so success is told as the full size
    // and failure as -1.
    return size >= 0 && FileOf(handle).Write(buffer, size_t(size)) ? size : -1;
}

toff_t SeekFile(thandle_t handle, toff_t offset, int whence)
{
    ByteFile& file = FileOf(handle);
    // toff_t is unsigned: a step back arrives as a huge offset, and the sum wraps round to the
    // right place. From 100, an offset of -20 gives 80.
    const toff_t base = whence == SEEK_CUR ? file.Tell() : whence == SEEK_END ? file.Size() : 0;
    return file.Seek(base + offset) ? file.Tell() : static_cast<toff_t>(-1);
}

// Called by TIFFClose; the ByteFile is the caller's and stays open.
int CloseFile(thandle_t)
{
    return 0;
}

toff_t SizeOfFile(thandle_t handle)
{
    return FileOf(handle).Size();
}

// 0 tells libtiff that the file cannot be mapped, so it reads through ReadFile instead.
int MapNothing(thandle_t, void**, toff_t*)
{
    return 0;
}

void UnmapNothing(thandle_t, void*, toff_t) {}

TIFF* OpenTiff(ByteFile& file, const char* mode)
{
    // Nothing is opened by the name "image"; libtiff only uses it in its messages.
    return TIFFClientOpen("image", mode, &file, ReadFile, WriteFile, SeekFile, CloseFile,
                          SizeOfFile, MapNothing, UnmapNothing);
}

class TiffBandReader : public BandReader {
public:
    ~TiffBandReader() override
    {
        // The RGBA state refers to the TIFF, so it is ended before the TIFF is closed. m_begun is
        // needed because Open can fail, or take another way to decode, before that state exists.
        if (m_begun)
            TIFFRGBAImageEnd(&m_image);
        if (m_tiff)
            TIFFClose(m_tiff);
    }

    bool Open(ByteFile& file, long maxSide)
    {
        // Must stand before the first libtiff call, since Fail looks in it for the reason.
        CapturedLog log;
        // The "m" in the mode turns memory mapping off.
        if (!file.Seek(0) || !(m_tiff = OpenTiff(file, "rm")))
            return Fail(log, _("libtiff could not read it"));
        uint32_t width = 0, height = 0;
        TIFFGetField(m_tiff, TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(m_tiff, TIFFTAG_IMAGELENGTH, &height);
        m_picture.size = {static_cast<long>(width), static_cast<long>(height)};
        // A missing tag leaves its side at 0 and is refused here as well.
        if (width == 0 || height == 0 || width > uint32_t(maxSide) || height > uint32_t(maxSide))
            return Fail(log, wxString::Format(_("its header claims %u x %u pixels"), width,
                                              height));
        if (TIFFNumberOfDirectories(m_tiff) != 1)
            return Fail(log, _("it has several pages"));
        // A file without the tag gets the standard's default, top left, and passes.
        uint16_t orientation = ORIENTATION_TOPLEFT;
        TIFFGetFieldDefaulted(m_tiff, TIFFTAG_ORIENTATION, &orientation);
        if (orientation != ORIENTATION_TOPLEFT)
            return Fail(log, _("its rows are not stored top row first"));

        uint16_t samples = 0, bits = 0, extra = 0, planar = PLANARCONFIG_CONTIG;
        uint16_t* extraKinds = nullptr;
        uint16_t photometric = PHOTOMETRIC_MINISWHITE;
        TIFFGetFieldDefaulted(m_tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
        TIFFGetFieldDefaulted(m_tiff, TIFFTAG_BITSPERSAMPLE, &bits);
        // The array stays libtiff's, and is looked into below only when extra is at least 1.
        TIFFGetFieldDefaulted(m_tiff, TIFFTAG_EXTRASAMPLES, &extra, &extraKinds);
        TIFFGetField(m_tiff, TIFFTAG_PHOTOMETRIC, &photometric);
        TIFFGetField(m_tiff, TIFFTAG_PLANARCONFIG, &planar);
        if (planar == PLANARCONFIG_CONTIG && samples == 2 && extra == 1)
            return Fail(log, _("it is grey with alpha"));

        // The toolkit's rule for alpha.
        m_picture.alpha = (extra >= 1 && (extraKinds[0] == EXTRASAMPLE_UNSPECIFIED ||
                                          extraKinds[0] == EXTRASAMPLE_ASSOCALPHA ||
                                          extraKinds[0] == EXTRASAMPLE_UNASSALPHA)) ||
                          (extra == 0 && samples == 4 && photometric == PHOTOMETRIC_RGB);
        m_picture.sampleBits = bits;

        uint32_t band = 0;
        if (TIFFIsTiled(m_tiff))
            TIFFGetField(m_tiff, TIFFTAG_TILELENGTH, &band);
        else
            TIFFGetFieldDefaulted(m_tiff, TIFFTAG_ROWSPERSTRIP, &band);
        // Without a ROWSPERSTRIP tag libtiff gives the largest 32-bit number, so the lesser of the
        // two makes the whole picture one band; a 0 is treated alike. Tiles 256 rows tall in a
        // picture of 1000 rows give bands of 256.
        m_band = static_cast<int>(std::min(band == 0 ? height : band, height));
        const unsigned long long chunk =
            TIFFIsTiled(m_tiff) ? static_cast<unsigned long long>(TIFFTileSize64(m_tiff))
                                : static_cast<unsigned long long>(TIFFStripSize64(m_tiff));
        // The first test is for the band as RGBA, the second for a single strip or tile as
        // decoded, which deep samples can make larger. At 8000 pixels wide a band of 2097 rows
        // takes 67,104,000 bytes and passes; one of 2098 rows goes over the 67,108,864 allowed.
        if (4ULL * width * static_cast<unsigned>(m_band) > kMaxBandBytes || chunk > kMaxBandBytes)
            return Fail(log, _("its strips or tiles are too large to be read in bands"));

        // CMYK with a profile is converted through it, as TiffHandler does;
        // 16-bit inks, which the RGBA interface cannot take, by the plain
        // formula without one.
        Bytes cmykProfile;
        // The call comes first because the test after it looks at the profile passed to it. 8-bit
        // CMYK without a profile, and CMYK with alpha, go on to the RGBA interface below.
        if (IsReadableCmyk(m_tiff, cmykProfile) && (!cmykProfile.empty() || bits == 16) &&
            !m_picture.alpha) {
            m_cmyk = std::make_unique<CmykRows>(m_tiff, cmykProfile);
            if (!*m_cmyk)
                return Fail(log, _("libtiff could not read it"));
            KeepStorage();
            return true;
        }

        // Plain 8-bit RGB, the common case, is copied as libtiff decodes it;
        // the RGBA interface would give the same pixels, packed and unpacked.
        m_plain = samples == 3 && bits == 8 && photometric == PHOTOMETRIC_RGB && extra == 0 &&
                  planar == PLANARCONFIG_CONTIG;
        if (m_plain) {
            if (TIFFIsTiled(m_tiff)) {
                TIFFGetField(m_tiff, TIFFTAG_TILEWIDTH, &m_tileWidth);
                // ReadPlainRows steps across the picture by this width and would never end with 0.
                if (m_tileWidth == 0)
                    return Fail(log, _("libtiff could not read it"));
                m_tile.resize(static_cast<size_t>(chunk));
            }
            KeepStorage();
            KeepProfile();
            return true;
        }
        char message[1024] = "";
        // The 0 is libtiff's stop-on-error flag: a strip or tile that cannot be decoded does not
        // by itself make TIFFRGBAImageGet fail.
        if (!TIFFRGBAImageOK(m_tiff, message) ||
            !TIFFRGBAImageBegin(&m_image, m_tiff, 0, message))
            return Fail(log, wxString::FromUTF8(message));
        m_begun = true;
        // Left alone, libtiff fills the raster with the bottom row first.
        m_image.req_orientation = ORIENTATION_TOPLEFT;
        m_raster.resize(static_cast<size_t>(width) * static_cast<size_t>(m_band));
        KeepStorage();
        KeepProfile();
        return true;
    }

    int BandHeight() const override { return m_band; }

    // Whole bands only, as libtiff decodes whole strips and tiles, except
    // the last.
    bool ReadRows(unsigned char* rows, int count) override
    {
        CapturedLog log;
        if (m_plain)
            return ReadPlainRows(rows, count) || Fail(log, _("libtiff could not decode it"));
        if (m_cmyk)
            return ReadCmykRows(rows, count) || Fail(log, _("libtiff could not decode it"));
        const uint32_t width = m_image.width;
        while (count > 0) {
            // The least of the rows asked for, the band and the rows left: with 1000 rows in bands
            // of 256, the read that starts at row 768 takes 232.
            const uint32_t take = static_cast<uint32_t>(
                std::min<long>(std::min(count, m_band), long(m_image.height) - m_row));
            // Past the last row count would no longer shrink, so the loop has to end here.
            if (take == 0)
                return Fail(log, _("libtiff could not decode it"));
            // TIFFRGBAImageGet is told only how much to decode; where the band begins goes through
            // these offsets.
            m_image.row_offset = m_row;
            m_image.col_offset = 0;
            if (!TIFFRGBAImageGet(&m_image, m_raster.data(), width, take))
                return Fail(log, _("libtiff could not decode it"));
            const uint32_t* pixel = m_raster.data();
            const size_t pixels = size_t(width) * take;
            for (size_t i = 0; i < pixels; ++i, ++pixel) {
                *rows++ = static_cast<unsigned char>(TIFFGetR(*pixel));
                *rows++ = static_cast<unsigned char>(TIFFGetG(*pixel));
                *rows++ = static_cast<unsigned char>(TIFFGetB(*pixel));
                if (m_picture.alpha)
                    *rows++ = static_cast<unsigned char>(TIFFGetA(*pixel));
            }
            // Kept between calls, so the rows come out in order and cannot be read again.
            m_row += take;
            count -= static_cast<int>(take);
        }
        return true;
    }

private:
    // Whole strips, or whole rows of tiles, straight into the rows.
    bool ReadPlainRows(unsigned char* rows, int count)
    {
        const size_t width = static_cast<size_t>(m_picture.size.width);
        while (count > 0) {
            const long take = std::min<long>(std::min(count, m_band), m_picture.size.height - m_row);
            if (take <= 0)
                return false;
            const uint32_t y = static_cast<uint32_t>(m_row);
            if (!TIFFIsTiled(m_tiff)) {
                const tmsize_t bytes = static_cast<tmsize_t>(width * 3 * take);
                // A strip is decoded from its first row, so m_row must stand at the start of one.
                // After a read that stopped at row 100 of a 256-row strip, the next would get the
                // strip's top rows again. The last strip is asked only for the rows the picture
                // still has, and a shorter answer is a failure.
                if (TIFFReadEncodedStrip(m_tiff, TIFFComputeStrip(m_tiff, y, 0), rows, bytes) !=
                    bytes)
                    return false;
            } else {
                // Tiles have their full size even where they reach beyond the picture, so only the
                // part inside is copied. With a width of 1000 and tiles of 256, the last tile
                // starts at 768 and gives 232 pixels, or 696 bytes, a row; in the bottom row of
                // tiles, take leaves out the rows below the picture.
                for (uint32_t x = 0; x < width; x += m_tileWidth) {
                    if (TIFFReadTile(m_tiff, m_tile.data(), x, y, 0, 0) < 0)
                        return false;
                    const size_t across = std::min<size_t>(m_tileWidth, width - x) * 3;
                    for (long row = 0; row < take; ++row)
                        std::copy_n(m_tile.data() + row * size_t(m_tileWidth) * 3, across,
                                    rows + (row * width + x) * 3);
                }
            }
            rows += width * 3 * take;
            m_row += take;
            count -= static_cast<int>(take);
        }
        return true;
    }

    // The rows go to CmykRows in one request, not a band at a time as in the other two ways, and
    // m_row moves on only when it succeeds.
    bool ReadCmykRows(unsigned char* rows, int count)
    {
        const long take = std::min<long>(count, m_picture.size.height - m_row);
        if (take <= 0 || !m_cmyk->Read(rows, static_cast<uint32_t>(m_row),
                                       static_cast<uint32_t>(take)))
            return false;
        m_row += take;
        return true;
    }

    void KeepProfile()
    {
        uint32_t length = 0;
        void* profile = nullptr;
        // The profile's memory is libtiff's and goes when the TIFF is closed, hence the copy.
        // Without the tag the picture's profile is left as it was.
        if (TIFFGetField(m_tiff, TIFFTAG_ICCPROFILE, &length, &profile) && profile)
            m_picture.iccProfile.assign(static_cast<unsigned char*>(profile),
                                        static_cast<unsigned char*>(profile) + length);
    }

    // What libtiff logged during this call goes before the fallback text. The result is false so
    // that callers can return it directly.
    bool Fail(const CapturedLog& log, const wxString& fallback)
    {
        m_problem = log.LastError().empty() ? fallback : log.LastError();
        return false;
    }

    // As the toolkit's handler records them.
    void KeepStorage()
    {
        uint16_t compression = COMPRESSION_NONE;
        TIFFGetFieldDefaulted(m_tiff, TIFFTAG_COMPRESSION, &compression);
        m_picture.options.SetOption(wxIMAGE_OPTION_TIFF_COMPRESSION, compression);
        // The defaulted call gives inches, the standard's default, for a file without the tag;
        // RESUNIT_NONE has to be stored in the file.
        uint16_t unit = RESUNIT_NONE;
        TIFFGetFieldDefaulted(m_tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
        wxImage& options = m_picture.options;
        options.SetOption(wxIMAGE_OPTION_RESOLUTIONUNIT,
                          unit == RESUNIT_INCH        ? wxIMAGE_RESOLUTION_INCHES
                          : unit == RESUNIT_CENTIMETER ? wxIMAGE_RESOLUTION_CM
                                                       : wxIMAGE_RESOLUTION_NONE);
        float x = 0, y = 0;
        // Asked for without a default, so a file without a resolution leaves the option unset.
        // FromCDouble writes a decimal point in every locale.
        if (TIFFGetField(m_tiff, TIFFTAG_XRESOLUTION, &x))
            options.SetOption(wxIMAGE_OPTION_RESOLUTIONX, wxString::FromCDouble(x));
        if (TIFFGetField(m_tiff, TIFFTAG_YRESOLUTION, &y))
            options.SetOption(wxIMAGE_OPTION_RESOLUTIONY, wxString::FromCDouble(y));
    }

    TIFF* m_tiff = nullptr;
    bool m_plain = false;
    // Rows of CMYK converted through its profile (which then stays behind:
    // it describes the inks, not the rows).
    std::unique_ptr<CmykRows> m_cmyk;
    // Set only for tiled pictures that are copied directly, as is the size of m_tile.
    uint32_t m_tileWidth = 0;
    std::vector<unsigned char> m_tile;
    TIFFRGBAImage m_image{};
    bool m_begun = false;
    // Rows in a strip or tile, at most the picture's height.
    int m_band = 1;
    // The next row to read, shared by all three ways to decode.
    long m_row = 0;
    // One band of packed RGBA pixels, used only with m_image.
    std::vector<uint32_t> m_raster;
};

class TiffBandWriter : public BandWriter {
public:
    ~TiffBandWriter() override
    {
        // Finish clears m_tiff, so this closes only a file that was not finished.
        if (m_tiff)
            TIFFClose(m_tiff);
    }

    bool Open(ByteFile& file, const TiffBandSettings& settings)
    {
        CapturedLog log;
        if (!(m_tiff = OpenTiff(file, "w")))
            return Fail(log);
        m_layout = {settings.grey, settings.alpha};
        // One byte a sample: 1000 pixels of three samples make 3000 bytes.
        m_rowBytes = static_cast<size_t>(settings.size.width) * m_layout.Samples();
        SetLayout(m_tiff, settings.size, m_layout);
        SetCompression(m_tiff, settings.options, m_layout);
        SetResolution(m_tiff, settings.options);
        if (!settings.iccProfile.empty())
            TIFFSetField(m_tiff, TIFFTAG_ICCPROFILE,
                         static_cast<uint32_t>(settings.iccProfile.size()),
                         settings.iccProfile.data());
        // The 0 leaves the strip height to libtiff, which reckons it from the row's size and the
        // codec; layout and compression must therefore be set by now.
        TIFFSetField(m_tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(m_tiff, 0));
        uint16_t compression = COMPRESSION_NONE;
        // Read back from the page, because SetCompression has settled the codec. With any other
        // than Deflate, m_deflate stays empty and rows go through TIFFWriteScanline.
        TIFFGetField(m_tiff, TIFFTAG_COMPRESSION, &compression);
        if (compression == COMPRESSION_ADOBE_DEFLATE)
            m_deflate = std::make_unique<DeflateStrips>(m_tiff, m_rowBytes, m_layout.Samples(),
                                                        settings.size.height);
        return true;
    }

    bool WriteRows(const unsigned char* rows, int count) override
    {
        CapturedLog log;
        // From here rows points into m_grey, which the next call overwrites.
        if (m_layout.grey)
            rows = GreyRows(rows, count);
        if (m_deflate)
            return m_deflate->Add(rows, count) || Fail(log);
        // m_row runs on from call to call, as compressed scanlines must be written in order.
        for (int i = 0; i < count; ++i, rows += m_rowBytes, ++m_row)
            if (TIFFWriteScanline(m_tiff, const_cast<unsigned char*>(rows), m_row, 0) < 0)
                return Fail(log);
        return true;
    }

    bool Finish() override
    {
        CapturedLog log;
        // The strips still held go first, since the directory records where each strip lies. It is
        // written here and not left to TIFFClose, which returns nothing and so could not report a
        // failure.
        if ((m_deflate && !m_deflate->Flush()) || !TIFFWriteDirectory(m_tiff))
            return Fail(log);
        TIFFClose(m_tiff);
        m_tiff = nullptr;
        return true;
    }

private:
    bool Fail(const CapturedLog& log)
    {
        m_problem = log.LastError().empty() ? _("libtiff could not write it") : log.LastError();
        return false;
    }

    const unsigned char* GreyRows(const unsigned char* rows, int count)
    {
        m_grey.resize(m_rowBytes * static_cast<size_t>(count));
        // The buffer's bytes over the samples per pixel give the number of pixels: 16 rows of 1000
        // pixels, grey with alpha, fill 32,000 bytes and make 16,000 pixels.
        TakeGrey(rows, m_grey.size() / static_cast<size_t>(m_layout.Samples()), m_layout.alpha,
                 m_grey.data());
        return m_grey.data();
    }

    TIFF* m_tiff = nullptr;
    TiffLayout m_layout;
    std::vector<unsigned char> m_grey;
    size_t m_rowBytes = 0;
    // The next scanline; it stays 0 while m_deflate takes the rows.
    uint32_t m_row = 0;
    // Deflate copies, compressed on two cores.
    std::unique_ptr<DeflateStrips> m_deflate;
};

}  // namespace

std::unique_ptr<BandReader> OpenTiffBands(ByteFile& file, long maxSide, wxString& problem)
{
    return OpenedReader(std::make_unique<TiffBandReader>(), problem, file, maxSide);
}

std::unique_ptr<BandWriter> OpenTiffBandWriter(ByteFile& file, const TiffBandSettings& settings,
                                               wxString& problem)
{
    auto writer = std::make_unique<TiffBandWriter>();
    if (writer->Open(file, settings))
        return writer;
    // Taken before the return destroys the writer and closes its TIFF.
    problem = writer->Problem();
    return nullptr;
}
