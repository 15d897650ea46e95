#pragma once

#include <cstddef>

#include <png.h>

// Writes the rows of an 8-bit RGB or RGBA PNG through libpng with the very
// filters its heuristic would choose (the one whose filtered bytes, read as
// signed, add up to the least in absolute value, the earlier of none, sub,
// up, average and Paeth on a tie), but chosen several times faster:
// libpng then makes only the chosen filter of each row instead of trying all
// five, one after the other. The writer must have all filters enabled (its
// default for these images) when the first row is written.
class PngRowWriter {
public:
    PngRowWriter(png_structp png, size_t width, int pixelBytes)
        : m_png(png), m_rowBytes(width * pixelBytes), m_pixelBytes(pixelBytes),
          m_choose(width > 1)
    {
    }

    // `previous` is the row written just before (nullptr for the first).
    // libpng's errors jump out of here as from png_write_row.
    void Write(const unsigned char* row, const unsigned char* previous);

private:
    png_structp m_png;
    size_t m_rowBytes;
    int m_pixelBytes;
    bool m_choose;  // one pixel wide, libpng has fewer filters to choose from
};
