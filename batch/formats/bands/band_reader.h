#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <wx/image.h>
#include <wx/string.h>

#include "batch/base/byte_file.h"
#include "batch/base/pixel_size.h"

// What a picture read in bands is, known once its header has been read.
struct BandPicture {
    PixelSize size;        // as decoded (a JPEG may be decoded at a fraction)
    bool alpha = false;    // rows are RGBA, not RGB
    int sampleBits = 8;    // of the file's samples; rows always get 8
    Bytes iccProfile;      // the colour profile, where the reader finds it
    // The resolution, as the toolkit's loader of the format records it
    // (wxIMAGE_OPTION_RESOLUTION*), on an otherwise empty image.
    wxImage options;
};

// Decodes a picture from top to bottom, a band of rows at a time, into 8-bit
// RGB or RGBA rows, holding no more of it than a band. A file whose data
// ends before its last row, or is damaged past reading, fails at that band:
// nothing is made up for the rest, so a small file claiming a huge picture
// costs no more than its own length.
class BandReader {
public:
    virtual ~BandReader() = default;

    const BandPicture& Picture() const { return m_picture; }
    size_t RowBytes() const
    {
        return static_cast<size_t>(m_picture.size.width) * (m_picture.alpha ? 4 : 3);
    }
    // How many rows a call to ReadRows best asks for (a strip, a row of
    // tiles, a row of JPEG blocks).
    virtual int BandHeight() const = 0;
    // The next `count` rows, each RowBytes() long, into `rows`. False when
    // they cannot be read: Problem() says why.
    virtual bool ReadRows(unsigned char* rows, int count) = 0;

    const wxString& Problem() const { return m_problem; }
    // What the decoder read past in damaged data (libjpeg's words), each once.
    const std::vector<wxString>& Warnings() const { return m_warnings; }

protected:
    BandPicture m_picture;
    wxString m_problem;
    std::vector<wxString> m_warnings;
};

// The reader once its Open(args...) has read the header, or none, with
// `problem` saying why not.
template <class Reader, class... OpenArgs>
std::unique_ptr<BandReader> OpenedReader(std::unique_ptr<Reader> reader, wxString& problem,
                                         OpenArgs&&... args)
{
    if (reader->Open(std::forward<OpenArgs>(args)...))
        return reader;
    problem = reader->Problem();
    return nullptr;
}

// Writes a picture from top to bottom, a band of rows at a time, from 8-bit
// RGB or RGBA rows, into a file that never holds more of it than the
// encoder's own buffers.
class BandWriter {
public:
    virtual ~BandWriter() = default;
    virtual bool WriteRows(const unsigned char* rows, int count) = 0;
    // Completes the file after its last row.
    virtual bool Finish() = 0;
    const wxString& Problem() const { return m_problem; }

protected:
    wxString m_problem;
};
