#pragma once

#include <wx/ffile.h>
#include <wx/string.h>

#include "batch/base/byte_file.h"

// A file on disk read or written a piece at a time, through the C library's
// buffered streams, so that the many small reads of the decoders cost no
// call into the system each.
class DiskByteFile : public ByteFile {
public:
    // `mode` as fopen() takes it: "rb" to read, "r+b" to write an existing
    // (empty) file.
    bool Open(const wxString& path, const char* mode);
    // Opens a source to be read (see OpenSourceFile); false, with the
    // reason, for anything but a regular file.
    bool OpenSource(const wxString& path, wxString& reason);
    // Writes through a stream already open on a file (an empty one); false
    // for none.
    bool Attach(std::FILE* stream);

    size_t Read(void* buffer, size_t count) override;
    bool Write(const void* data, size_t count) override;
    bool Seek(std::uint64_t offset) override;
    std::uint64_t Tell() const override;
    std::uint64_t Size() const override;
    // Writes what is buffered and closes the file.
    bool Close();

private:
    wxFFile m_file;
    std::uint64_t m_size = 0;  // when read: its length, known from the start
    bool m_writing = false;
};
