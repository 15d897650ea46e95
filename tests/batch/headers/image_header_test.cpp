#include <string>

#include <gtest/gtest.h>

#include <wx/mstream.h>

#include "batch/headers/header_check.h"
#include "batch/headers/image_header.h"

namespace {

std::string Le16(unsigned v)
{
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)};
}

std::string Le32(unsigned long v)
{
    return Le16(v & 0xFFFF) + Le16(v >> 16 & 0xFFFF);
}

std::string Be32(unsigned long v)
{
    return {static_cast<char>(v >> 24 & 0xFF), static_cast<char>(v >> 16 & 0xFF),
            static_cast<char>(v >> 8 & 0xFF), static_cast<char>(v & 0xFF)};
}

std::string Png(unsigned long width, unsigned long height)
{
    return std::string("\x89PNG\r\n\x1A\n", 8) + Be32(13) + "IHDR" + Be32(width) + Be32(height) +
           std::string(9, '\0');
}

// A bitmap info header (40 bytes) with the given width and height field.
std::string Dib(long width, long height)
{
    return Le32(40) + Le32(static_cast<unsigned long>(width)) +
           Le32(static_cast<unsigned long>(height)) + Le16(1) + Le16(24) + std::string(24, '\0');
}

std::string Bmp(long width, long height)
{
    return "BM" + std::string(12, '\0') + Dib(width, height);
}

std::string Icon(const std::string& image, unsigned type = 1)
{
    return Le16(0) + Le16(type) + Le16(1) + std::string(8, '\0') + Le32(image.size()) +
           Le32(22) + image;
}

std::string Tga(unsigned width, unsigned height, unsigned xOrigin = 0)
{
    return std::string("\0\0\2", 3) + std::string(5, '\0') + Le16(xOrigin) + Le16(0) +
           Le16(width) + Le16(height) + std::string("\x18\0", 2);
}

std::string Pcx(unsigned xMax, unsigned yMax, unsigned bytesPerLine)
{
    std::string header("\x0A\x05\x01\x08", 4);
    header += Le16(0) + Le16(0) + Le16(xMax) + Le16(yMax) + std::string(53, '\0');
    header += std::string("\x01", 1) + Le16(bytesPerLine);
    return header + std::string(128 - header.size(), '\0');
}

std::string Tiff(unsigned long width, unsigned long height)
{
    std::string entries = Le16(256) + Le16(4) + Le32(1) + Le32(width) + Le16(257) + Le16(3) +
                          Le32(1) + Le16(height) + Le16(0);
    return "II" + Le16(42) + Le32(8) + Le16(2) + entries + Le32(0);
}

// The header of a TIFF of one strip of `stored` bytes (which are to follow
// it), of three 16-bit samples a pixel, in the given compression.
std::string StripTiff(unsigned long side, unsigned long stored, unsigned compression)
{
    const auto entry = [](unsigned tag, unsigned type, unsigned long count, unsigned long value) {
        return Le16(tag) + Le16(type) + Le32(count) + Le32(value);
    };
    const unsigned long bits = 8 + 2 + 6 * 12 + 4;  // after the directory
    return "II" + Le16(42) + Le32(8) + Le16(6) + entry(256, 4, 1, side) + entry(257, 4, 1, side) +
           entry(258, 3, 3, bits) + entry(259, 3, 1, compression) + entry(277, 3, 1, 3) +
           entry(279, 4, 1, stored) + Le32(0) + Le16(16) + Le16(16) + Le16(16);
}

// LZW codes (3 bits, lowest first) for four pixels of colour 0: clear, then
// 0 three times, then 0 again at 4 bits.
const std::string kTwoByTwo("\x04\x00", 2);

std::string GifFrame(unsigned size, int codeSize, const std::string& data)
{
    return "," + Le32(0) + Le16(size) + Le16(size) + std::string(1, '\0') +
           std::string(1, static_cast<char>(codeSize)) +
           std::string(1, static_cast<char>(data.size())) + data + std::string(1, '\0');
}

std::string GifStart(const char* version, unsigned screen)
{
    return std::string("GIF") + version + Le16(screen) + Le16(screen) +
           std::string("\x80\0\0", 3) + std::string(6, '\0');
}

// A GIF with one square frame whose LZW data is `data`, packed.
std::string Gif(const char* version, unsigned screen, unsigned frame, int codeSize,
                const std::string& data)
{
    return GifStart(version, screen) + GifFrame(frame, codeSize, data) + ";";
}

// An animation of two 2x2 frames on a square canvas.
std::string TwoFrameGif(unsigned canvas)
{
    return GifStart("89a", canvas) + GifFrame(2, 2, kTwoByTwo) + GifFrame(2, 2, kTwoByTwo) +
           ";";
}

// An animated cursor with `icons` one-image icons of `side` pixels square and
// the given counts.
std::string Ani(unsigned frames, unsigned steps, int icons, const std::string& sequence = "",
                long side = 8)
{
    std::string list = "fram";
    for (int i = 0; i < icons; ++i) {
        const std::string icon = Icon(Dib(side, 2 * side), 2);
        list += "icon" + Le32(icon.size()) + icon;
    }
    std::string body = "ACON";
    body += "anih" + Le32(36) + Le32(36) + Le32(frames) + Le32(steps) + std::string(20, '\0') +
            Le32(1);
    if (!sequence.empty())
        body += "seq " + Le32(sequence.size()) + sequence;
    body += "LIST" + Le32(list.size()) + list;
    return "RIFF" + Le32(body.size()) + body;
}

std::string Repeated(const std::string& text, int times)
{
    std::string repeated;
    for (int i = 0; i < times; ++i)
        repeated += text;
    return repeated;
}

// The start of a JPEG whose frame has 12-bit samples, up to its frame header.
std::string TwelveBitJpeg()
{
    const std::string frame("\x0C\0\x08\0\x08\x01\x01\x11\0", 9);
    return std::string("\xFF\xD8\xFF\xC1\0\x0B", 6) + frame;
}

Bytes ToBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// The format the toolkit tries first for these bytes, as a run would.
wxBitmapType FirstReader(const Bytes& file)
{
    for (wxList::compatibility_iterator node = wxImage::GetHandlers().GetFirst(); node;
         node = node->GetNext()) {
        auto* handler = static_cast<wxImageHandler*>(node->GetData());
        wxMemoryInputStream stream(file.data(), file.size());
        if (handler->CanRead(stream))
            return handler->GetType();
    }
    return wxBITMAP_TYPE_INVALID;
}

wxString ProblemOf(const std::string& text, wxBitmapType type = wxBITMAP_TYPE_ANY)
{
    const Bytes file = ToBytes(text);
    return FindHeaderProblem(file, type == wxBITMAP_TYPE_ANY ? FirstReader(file) : type);
}

struct Claim {
    const char* what;
    std::string file;
    long long width, height;  // of the last image claimed
    size_t images;
};

}  // namespace

TEST(ImageHeader, ReadsTheSizeEachDecoderWouldSee)
{
    const Claim cases[] = {
        {"PNG", Png(100000, 3), 100000, 3, 1},
        {"BMP", Bmp(640, 480), 640, 480, 1},
        {"BMP stored top down", Bmp(640, -480), 640, 480, 1},
        {"icon: the height counts the mask", Icon(Dib(32, 64)), 32, 32, 1},
        {"icon holding a PNG", Icon(Png(256, 256)), 256, 256, 1},
        {"cursor", Icon(Dib(48, 96), 2), 48, 48, 1},
        {"TGA: the origin is taken off", Tga(300, 200, 100) + std::string(200 * 200 * 3, '\0'),
         200, 200, 1},
        {"PCX: corners are inclusive", Pcx(639, 479, 640), 640, 480, 1},
        {"TIFF: LONG and SHORT values", Tiff(70000, 5), 70000, 5, 1},
        {"PNM with comments", "P5 #a\n#b\n 7\t9 # c\n255\n", 7, 9, 1},
        {"PNM bitmap: no largest value", "P4 300 200\n", 300, 200, 1},
        {"XPM: comments and the decoder's skipped character",
         "/* XPM */\nstatic char *x[] = {\n/* \"1 1\" */ \"12 34 1 1\",\n\"a c #000\"};\n", 12,
         34, 1},
        {"GIF89a: canvas grows to the first frame", Gif("89a", 1, 2, 2, kTwoByTwo), 2, 2,
         1},
        {"animated cursor: one image per step", Ani(2, 3, 2, Le32(0) + Le32(1) + Le32(1)), 8, 8,
         3},
    };
    for (const Claim& c : cases) {
        const Bytes file = ToBytes(c.file);
        const ImageHeader header = ReadImageHeader(file, FirstReader(file));
        ASSERT_EQ(header.images.size(), c.images) << c.what;
        EXPECT_EQ(header.images.back().width, c.width) << c.what;
        EXPECT_EQ(header.images.back().height, c.height) << c.what;
        EXPECT_TRUE(header.flaw.empty()) << c.what << ": " << header.flaw;
    }
}

TEST(HeaderCheck, RefusesWhatADecoderWouldMishandleOrAskTooMuchMemoryFor)
{
    const struct {
        const char* what;
        std::string file;
        const char* reason;  // part of the message
        wxBitmapType type = wxBITMAP_TYPE_ANY;  // the first format that reads it
    } cases[] = {
        {"PNG bomb", Png(100000, 100000), "claims 100000 x 100000 pixels"},
        {"just over the limit", Png(16385, 16384), "more than the 268435456"},
        {"no pixels", Png(0, 5), "an image of 0 x 5 pixels"},
        {"all the images of a file together", TwoFrameGif(16384), "2 images of 536870912"},
        {"PCX rows shorter than the width", Pcx(99, 9, 50), "rows are declared shorter"},
        {"PNM largest value 0", "P6\n2 2\n0\n", "largest sample value is 0"},
        {"PNM largest value beyond 16 bits", "P5\n2 2\n65536\n", "is 65536, not from 1"},
        {"PNM bitmap bomb", "P4\n4000000000 4000000000\n", "claims 4000000000 x 4000000000"},
        {"JPEG of 12-bit samples", TwelveBitJpeg(), "a 12-bit JPEG, which cannot be read"},
        {"XPM string that never ends", "/* XPM */\n\"1 1 1 1\",\n\"a c #000", "never ends"},
        {"XPM comment that never ends", "/* XPM */\n\"1 1 1 1\" /* cut", "never ends"},
        {"XPM ending right after a string", "/* XPM */\n\"1 1 1 1\"", "ends right after"},
        {"XPM keys of 64 characters", "/* XPM */\n\"1 1 1 64\",\n", "too many characters"},
        {"animated cursor with more steps than icons", Ani(2, 5, 2), "more frames than"},
        {"animated cursor with a huge frame count", Ani(0xFFFFFFF0, 1, 1), "more frames than"},
        {"animated cursor whose sequence names a missing icon", Ani(1, 1, 1, Le32(7)),
         "does not hold"},
        {"GIF frame of no pixels", Gif("87a", 4, 0, 2, kTwoByTwo), "no pixels"},
        {"GIF code size beyond 8", Gif("89a", 2, 2, 12, "\x01\x02"), "impossible code size"},
        // Clear, then a code that names an alphabet entry never written.
        {"GIF codes into unwritten entries", Gif("89a", 2, 2, 2, "\xFC\x01"), "damaged"},
        {"icon of 257 images, each decoded anew", Icon(Dib(1, 2)).replace(4, 2, Le16(257)),
         "more images than the 256"},
        {"animated cursor of 257 steps", Ani(257, 257, 257), "more images than the 256"},
        {"animated cursor whose steps decode too much", Ani(200, 200, 200, "", 128),
         "would take too long"},
        {"TGA mapped without a map", Tga(4, 4).replace(2, 1, "\x01"), "has no colour map"},
        {"TGA map from a later entry", Tga(4, 4).replace(1, 3, std::string("\x01\x01\x05", 3)),
         "does not start at its first entry"},
        {"IFF picture", "FORM" + Le32(4) + "ILBM", "IFF"},
        // The toolkit's TGA check reads bytes past the end of so short a file.
        {"too short for a TGA", std::string("\0\0\2", 3), "too short", wxBITMAP_TYPE_TGA},
        {"TGA of 26 bytes claiming 16392 x 15360 pixels", Tga(16392, 15360) + "MMMMMMMM",
         "far too short for the picture", wxBITMAP_TYPE_TGA},
        {"run-length TGA with less than a packet per 128 pixels",
         Tga(256, 256).replace(2, 1, "\x0A") + std::string(2047, '\0'), "far too short",
         wxBITMAP_TYPE_TGA},
        // Tried as TGA when its reading as an icon fails.
        {"icon that is a bad TGA too", Icon(Dib(4, 8)).replace(1, 1, std::string(1, '\0')),
         "has no colour map", wxBITMAP_TYPE_TGA},
        {"PCX shorter than its header", Pcx(9, 9, 10).substr(0, 100), "too short"},
        // The data ends where the length of its next sub-block should be.
        {"GIF ending between sub-blocks",
         (GifStart("89a", 2) + GifFrame(2, 2, std::string("\x04", 1))).substr(0, 32), "damaged"},
        {"animated cursor whose header is cut short", Ani(1, 1, 1).substr(0, 30), "cut short"},
        {"GIF canvas of no pixels", Gif("87a", 0, 2, 2, kTwoByTwo), "0 x 0 pixels"},
        // A picture of 1.5 GB in 300 bytes, which no compression it may
        // have makes of them.
        {"TIFF whose strips hold far less than its picture", StripTiff(16000, 300, 1),
         "ends long before"},
        {"the same, in Deflate", StripTiff(16000, 300, 8), "ends long before"},
    };
    for (const auto& c : cases) {
        const wxString problem = ProblemOf(c.file, c.type);
        EXPECT_TRUE(problem.Contains(c.reason)) << c.what << ": \"" << problem << '"';
    }
}

TEST(HeaderCheck, LetsOrdinaryAndUnknownFilesThrough)
{
    for (const std::string& file :
         {Png(640, 480), Bmp(16384, 16384), Tga(10, 10) + std::string(300, '\0'),
          Pcx(63, 47, 64), Tiff(100, 100),
          // As above, but as much as Deflate could make of its bytes; in
          // JPEG, whose flat blocks take a few bits each.
          StripTiff(16000, 400000, 8) + std::string(400000, '\0'), StripTiff(16000, 300, 7),
          Ani(2, 2, 2), Gif("89a", 2, 2, 2, kTwoByTwo), TwoFrameGif(1000),
          // Read without recursion, whatever the number of comment lines.
          "P6\n" + Repeated("#\n", 3000) + "1 1 65535\n" + std::string(6, '\0'),
          std::string("just some text here")}) {
        EXPECT_EQ(ProblemOf(file), wxString()) << file.substr(0, 4);
    }
}
