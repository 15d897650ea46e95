/*
 * Backs the byte-file interface with one wxFFile, opened by path or taken over from a stream that
 * is already open. The way it was opened settles m_writing, which decides whether Size() answers
 * from the stored length or asks the file again. With no file open, reads give 0 bytes, and writes
 * and seeks fail.
 */
#include "batch/run/disk_byte_file.h"

#include "batch/run/source_file.h"

bool DiskByteFile::Open(const wxString& path, const char* mode)
{
    if (!m_file.Open(path, mode))
        return false;
    // "rb" leaves this false, while the plus in "r+b" sets it although the mode starts with r.
    m_writing = mode[0] != 'r' || mode[1] == '+';
    const wxFileOffset length = m_file.Length();
    if (length == wxInvalidOffset)
        return false;
    m_size = static_cast<std::uint64_t>(length);
    return true;
}

bool DiskByteFile::OpenSource(const wxString& path, wxString& reason)
{
    std::FILE* stream = OpenSourceFile(path, reason);
    if (!stream)
        return false;
    // The wxFFile owns the stream from here and closes it when destroyed.
    m_file.Attach(stream);
    m_writing = false;
    const wxFileOffset length = m_file.Length();
    if (length == wxInvalidOffset)
        return false;
    m_size = static_cast<std::uint64_t>(length);
    return true;
}

bool DiskByteFile::Attach(std::FILE* stream)
{
    if (!stream)
        return false;
    m_file.Attach(stream);
    m_writing = true;
    return true;
}

size_t DiskByteFile::Read(void* buffer, size_t count)
{
    return m_file.IsOpened() ? m_file.Read(buffer, count) : 0;
}

bool DiskByteFile::Write(const void* data, size_t count)
{
    return m_file.IsOpened() && m_file.Write(data, count) == count;
}

bool DiskByteFile::Seek(std::uint64_t offset)
{
    return m_file.IsOpened() && m_file.Seek(static_cast<wxFileOffset>(offset));
}

std::uint64_t DiskByteFile::Tell() const
{
    const wxFileOffset at = m_file.IsOpened() ? m_file.Tell() : wxInvalidOffset;
    return at == wxInvalidOffset ? 0 : static_cast<std::uint64_t>(at);
}

std::uint64_t DiskByteFile::Size() const
{
    // A file being written grows, so its length can't be remembered.
    if (!m_writing)
        return m_size;
    const wxFileOffset length = m_file.IsOpened() ? m_file.Length() : wxInvalidOffset;
    return length == wxInvalidOffset ? 0 : static_cast<std::uint64_t>(length);
}

bool DiskByteFile::Close()
{
    // Flushing first lets a failed write of buffered data show in the result.
    return !m_file.IsOpened() || (m_file.Flush() && m_file.Close());
}
