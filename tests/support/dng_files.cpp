/*
 * Writes a small raw photo in DNG form: libtiff lays down a 16-bit mosaic with the tags that
 * describe the sensor, then two optional steps alter the finished file. WriteDng runs them in
 * order, first the false sides through PatchFirstDirectory, then the date through Exiv2.
 * SensorValue, the mosaic pattern tag and the as-shot neutral must agree, or the two halves would
 * no longer come out grey.
 */
#include "tests/support/dng_files.h"

#include <cstdint>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include <exiv2/exiv2.hpp>
#include <tiffio.h>
#include <wx/ffile.h>

namespace {

// The sensor's response to red and blue beside green's, which the file's
// as-shot neutral undoes.
constexpr float kRedResponse = 0.5f, kBlueResponse = 0.8f;
// Lossless JPEG, as a camera's DNG compresses its data.
constexpr uint16_t kDngLosslessJpeg = 7;
constexpr uint16_t kCfaPhotometric = 32803;

// Even rows hold red then green, odd rows green then blue. On the left a green site gets 0.6 of
// full scale, about 39321, a red one half of that, 19660, and a blue one 0.8 of it, 31456;
// dividing by the neutral brings all three back to 0.6.
uint16_t SensorValue(int x, int y, int width)
{
    const double level = x < width / 2 ? 0.6 : 0.2;
    const bool redRow = y % 2 == 0, redColumn = x % 2 == 0;
    const double response = redRow && redColumn     ? kRedResponse
                            : !redRow && !redColumn ? kBlueResponse
                                                    : 1.0;
    return static_cast<uint16_t>(level * response * 65535);
}

bool WriteTiff(const wxString& path, const DngShape& shape)
{
    TIFF* tiff = TIFFOpen(path.utf8_str(), "w");
    if (!tiff)
        return false;
    const int width = shape.width, height = shape.height;
    TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, 0);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, kCfaPhotometric);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, shape.orientation);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, height);
    TIFFSetField(tiff, TIFFTAG_MAKE, "Toskavel");
    TIFFSetField(tiff, TIFFTAG_MODEL, "Test sensor");
    const uint16_t repeat[2] = {2, 2};
    TIFFSetField(tiff, TIFFTAG_CFAREPEATPATTERNDIM, repeat);
    // Colours 0, 1 and 2 are red, green and blue, row by row through the 2 x 2 cell, in the same
    // places as SensorValue puts them.
    const uint8_t rggb[4] = {0, 1, 1, 2};
    TIFFSetField(tiff, TIFFTAG_CFAPATTERN, 4, rggb);
    const uint8_t version[4] = {1, 4, 0, 0};
    TIFFSetField(tiff, TIFFTAG_DNGVERSION, version);
    TIFFSetField(tiff, TIFFTAG_DNGBACKWARDVERSION, version);
    TIFFSetField(tiff, TIFFTAG_UNIQUECAMERAMODEL, "Toskavel test sensor");
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    TIFFSetField(tiff, TIFFTAG_COLORMATRIX1, 9, identity);
    TIFFSetField(tiff, TIFFTAG_CALIBRATIONILLUMINANT1, 21);  // D65
    const float neutral[3] = {kRedResponse, 1, kBlueResponse};
    TIFFSetField(tiff, TIFFTAG_ASSHOTNEUTRAL, 3, neutral);
    const uint32_t white = 65535;
    TIFFSetField(tiff, TIFFTAG_WHITELEVEL, 1, &white);
    std::vector<uint16_t> row(static_cast<size_t>(shape.width));
    bool written = true;
    for (int y = 0; y < shape.height && written; ++y) {
        for (int x = 0; x < shape.width; ++x)
            row[static_cast<size_t>(x)] = SensorValue(x, y, shape.width);
        written = TIFFWriteScanline(tiff, row.data(), static_cast<uint32_t>(y), 0) == 1;
    }
    TIFFClose(tiff);
    return written;
}

// Sets tags of the file's first directory once it is written: a claim
// libtiff would not write (a compression it has no encoder for, sides its
// data is not for). The file is little-endian, each tag a short or a long.
bool PatchFirstDirectory(const wxString& path, const std::map<uint16_t, uint32_t>& values)
{
    wxFFile file(path, "r+b");
    unsigned char head[8];
    if (!file.IsOpened() || file.Read(head, 8) != 8)
        return false;
    // Bytes 4 to 7 of a TIFF header hold the offset of the first directory, which is a two-byte
    // count followed by entries of 12 bytes.
    const uint32_t directory = head[4] | head[5] << 8 | head[6] << 16 | uint32_t{head[7]} << 24;
    unsigned char count[2];
    if (!file.Seek(directory) || file.Read(count, 2) != 2)
        return false;
    size_t patched = 0;
    for (int i = 0; i < (count[0] | count[1] << 8); ++i) {
        unsigned char entry[12];
        // With the directory at 6152, entry 2 starts at 6152 + 2 + 24 = 6178 and its value, 8
        // bytes in, at 6186.
        const wxFileOffset at = directory + 2 + 12 * i;
        if (!file.Seek(at) || file.Read(entry, 12) != 12)
            return false;
        const auto value = values.find(static_cast<uint16_t>(entry[0] | entry[1] << 8));
        if (value == values.end())
            continue;
        const bool isShort = (entry[2] | entry[3] << 8) == TIFF_SHORT;
        const unsigned char bytes[4] = {
            static_cast<unsigned char>(value->second), static_cast<unsigned char>(value->second >> 8),
            static_cast<unsigned char>(value->second >> 16),
            static_cast<unsigned char>(value->second >> 24)};
        // A short fills the first two bytes of the four-byte value field, so the low bytes go
        // there and the rest is left alone. The seek is needed because the read moved the position
        // past the entry.
        if (!file.Seek(at + 8) || file.Write(bytes, isShort ? 2 : 4) != (isShort ? 2u : 4u))
            return false;
        ++patched;
    }
    // A tag the directory lacks is not added, so the count falls short and the call fails.
    return patched == values.size();
}

}  // namespace

void WriteDng(const wxString& path, const DngShape& shape)
{
    ASSERT_TRUE(WriteTiff(path, shape)) << path;
    if (shape.claimedSide) {
        const auto side = static_cast<uint32_t>(shape.claimedSide);
        ASSERT_TRUE(PatchFirstDirectory(path, {{TIFFTAG_IMAGEWIDTH, side},
                                               {TIFFTAG_IMAGELENGTH, side},
                                               {TIFFTAG_COMPRESSION, kDngLosslessJpeg}}))
            << path;
    }
    if (shape.dateTaken.empty())
        return;
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(std::string(path.utf8_str()));
    // The existing tags are read first because setExifData replaces the whole set: the date has to
    // join them, not stand alone.
    image->readMetadata();
    Exiv2::ExifData exif = image->exifData();
    exif["Exif.Photo.DateTimeOriginal"] = shape.dateTaken;
    image->setExifData(exif);
    image->writeMetadata();
}
