#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include <wx/imagpng.h>
#include <wx/mstream.h>

#include "batch/base/byte_file.h"
#include "batch/formats/chroma.h"
#include "batch/formats/png/png_bands.h"
#include "batch/formats/png/png_handler.h"

namespace {

// A picture whose rows want different filters: noise at the top, flat
// blocks with sharp edges in the middle, smooth ramps at the bottom.
wxImage Mixed(int width, int height, bool alpha)
{
    // Seeded from the size, so a case has the same picture on every run.
    std::mt19937 random(static_cast<unsigned>(width * 31 + height));
    wxImage image(width, height, false);
    if (alpha)
        image.SetAlpha();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned char* p = image.GetData() + 3 * (size_t(y) * width + x);
            // With 90 rows, 0 to 29 are noise, 30 to 59 blocks and 60 to 89 ramps. A picture one
            // row high has only the ramp, as both limits round down to 0. Blocks reach at most 200
            // + 40 = 240 and so never wrap, while the ramps may.
            for (int c = 0; c < 3; ++c) {
                if (y < height / 3)
                    p[c] = static_cast<unsigned char>(random());
                else if (y < 2 * height / 3)
                    p[c] = static_cast<unsigned char>(((x / 7 + y / 5) % 3) * 100 + c * 20);
                else
                    p[c] = static_cast<unsigned char>(x * 255 / width + c * y);
            }
            if (alpha)
                image.GetAlpha()[size_t(y) * width + x] =
                    static_cast<unsigned char>(y < height / 2 ? random() : x + y);
        }
    }
    return image;
}

// Calls the handler directly, so both can be compared without being registered. The image is taken
// by value because SaveFile wants a pointer to one that is not const.
std::string Saved(wxImageHandler& handler, wxImage image)
{
    wxMemoryOutputStream out;
    EXPECT_TRUE(handler.SaveFile(&image, out, false));
    std::string bytes(out.GetLength(), '\0');
    out.CopyTo(&bytes[0], bytes.size());
    return bytes;
}

// A picture size and the options to save it with. The options are set by a plain function pointer,
// so the lambdas in the table cannot capture anything.
struct WritingCase {
    const char* what;
    int width, height;
    bool alpha;
    void (*options)(wxImage&);
};

const WritingCase kCases[] = {
    {"plain", 160, 90, false, [](wxImage&) {}},
    {"with alpha", 97, 61, true, [](wxImage&) {}},
    {"run-length matching, dots per inch",
     333, 120, false,
     [](wxImage& image) {
         image.SetOption(wxIMAGE_OPTION_PNG_COMPRESSION_STRATEGY, Z_RLE);
         image.SetOption(wxIMAGE_OPTION_RESOLUTIONUNIT, wxIMAGE_RESOLUTION_INCHES);
         image.SetOption(wxIMAGE_OPTION_RESOLUTION, 72);
     }},
    {"fastest compression, dots per centimetre",
     64, 64, true,
     [](wxImage& image) {
         image.SetOption(wxIMAGE_OPTION_PNG_COMPRESSION_LEVEL, 1);
         image.SetOption(wxIMAGE_OPTION_RESOLUTIONUNIT, wxIMAGE_RESOLUTION_CM);
         image.SetOption(wxIMAGE_OPTION_RESOLUTIONX, 118);
         image.SetOption(wxIMAGE_OPTION_RESOLUTIONY, 59);
     }},
    {"small chunks, more memory",
     160, 90, true,
     [](wxImage& image) {
         image.SetOption(wxIMAGE_OPTION_PNG_COMPRESSION_BUFFER_SIZE, 100);
         image.SetOption(wxIMAGE_OPTION_PNG_COMPRESSION_MEM_LEVEL, 9);
     }},
    {"one pixel wide", 1, 40, false, [](wxImage&) {}},
    {"one pixel high", 40, 1, true, [](wxImage&) {}},
    // Each pixel half the one before, five times over: the average filter
    // would predict most of them exactly, but a single row has none above.
    {"one row of halves", 40, 1, false,
     [](wxImage& image) {
         for (int x = 0; x < image.GetWidth(); ++x)
             image.SetRGB(x, 0, 240 >> (x % 6), 200 >> (x % 6), 160 >> (x % 6));
     }},
    {"two pixels", 2, 1, false, [](wxImage&) {}},
    // Left to the toolkit's own writer.
    {"with a mask", 50, 30, false, [](wxImage& image) { image.SetMaskColour(0, 0, 0); }},
    {"grey", 50, 30, false,
     [](wxImage& image) { image.SetOption(wxIMAGE_OPTION_PNG_FORMAT, wxPNG_TYPE_GREY); }},
};

}  // namespace

// Each row's filter is chosen apart from libpng, but the files are the
// toolkit's own to the byte, whole and written in bands.
TEST(PngWriting, GivesTheToolkitsVeryFiles)
{
    wxPNGHandler toolkit;
    PngHandler ours;
    for (const WritingCase& c : kCases) {
        SCOPED_TRACE(c.what);
        wxImage image = Mixed(c.width, c.height, c.alpha);
        c.options(image);
        const std::string expected = Saved(toolkit, image);
        ASSERT_FALSE(expected.empty());
        EXPECT_TRUE(Saved(ours, image) == expected);

        if (image.HasMask() || image.HasOption(wxIMAGE_OPTION_PNG_FORMAT))
            continue;
        const int strategy = image.HasOption(wxIMAGE_OPTION_PNG_COMPRESSION_STRATEGY)
                                 ? image.GetOptionInt(wxIMAGE_OPTION_PNG_COMPRESSION_STRATEGY)
                                 : -1;
        if (image.HasOption(wxIMAGE_OPTION_PNG_COMPRESSION_LEVEL) ||
            image.HasOption(wxIMAGE_OPTION_PNG_COMPRESSION_MEM_LEVEL))
            continue;  // of these the band writer takes only the strategy
        MemoryByteFile file;
        wxString problem;
        const auto writer = OpenPngBandWriter(
            file,
            {{c.width, c.height}, c.alpha, strategy, Bytes(expected.begin(), expected.end())},
            problem);
        ASSERT_TRUE(writer) << problem;
        const int channels = c.alpha ? 4 : 3;
        std::vector<unsigned char> rows;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const size_t at = size_t(y) * c.width + x;
                rows.insert(rows.end(), image.GetData() + 3 * at, image.GetData() + 3 * at + 3);
                if (c.alpha)
                    rows.push_back(image.GetAlpha()[at]);
            }
        // Bands of seven rows, as a picture arrives when it is streamed.
        for (int y = 0; y < c.height; y += 7)
            ASSERT_TRUE(writer->WriteRows(rows.data() + size_t(y) * c.width * channels,
                                          std::min(7, c.height - y)));
        ASSERT_TRUE(writer->Finish());
        EXPECT_TRUE(std::string(file.Contents().begin(), file.Contents().end()) == expected);
    }
}

namespace {

// Where IHDR keeps the colour type: after the signature, the chunk's length
// and type, the width, the height and the bit depth.
constexpr size_t kColourTypeAt = 8 + 8 + 4 + 4 + 1;

}  // namespace

// A copy marked as brightness alone (that of a grey profile) is written in
// one channel, with its alpha if it has one, as the toolkit writes grey.
TEST(PngWriting, WritesGreyCopiesInOneChannel)
{
    wxPNGHandler toolkit;
    PngHandler ours;
    for (const bool alpha : {false, true}) {
        SCOPED_TRACE(alpha ? "with alpha" : "opaque");
        wxImage image = Mixed(97, 61, alpha);
        unsigned char* rgb = image.GetData();
        for (int i = 0; i < 97 * 61; ++i, rgb += 3)
            rgb[1] = rgb[2] = rgb[0];
        wxImage toolkits = image.Copy();
        toolkits.SetOption(wxIMAGE_OPTION_PNG_FORMAT, wxPNG_TYPE_GREY_RED);
        const std::string expected = Saved(toolkit, toolkits);
        ASSERT_GT(expected.size(), kColourTypeAt);
        SetChromaOption(image, Chroma::None);
        const std::string written = Saved(ours, image);
        ASSERT_GT(written.size(), kColourTypeAt);
        EXPECT_EQ(written[kColourTypeAt], alpha ? 4 : 0) << "grey, with alpha or without";
        EXPECT_TRUE(written == expected);
    }
}
