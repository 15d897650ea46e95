/*
 * Moves bytes between wx streams and memory for the image handlers, telling success by the counts
 * and errors the stream reports.
 */
#include "batch/formats/stream_bytes.h"

#include <cstring>

bool ReadRemainingBytes(wxInputStream& stream, Bytes& bytes)
{
    bytes.clear();
    unsigned char buffer[65536];
    while (true) {
        stream.Read(buffer, sizeof buffer);
        const size_t got = stream.LastRead();
        bytes.insert(bytes.end(), buffer, buffer + got);
        // Stopping on an empty read keeps a stalled stream from looping forever; the last error
        // then tells a normal end from a failure.
        if (stream.Eof() || got == 0)
            return stream.GetLastError() == wxSTREAM_NO_ERROR ||
                   stream.GetLastError() == wxSTREAM_EOF;
    }
}

bool WriteAllBytes(wxOutputStream& stream, const unsigned char* data, size_t size)
{
    return stream.Write(data, size).LastWrite() == size;
}

bool StreamStartsWith(wxInputStream& stream, size_t offset, const char* expected, size_t count)
{
    // A signature must end within the first 64 bytes, or the answer is false.
    unsigned char head[64];
    if (offset + count > sizeof head)
        return false;
    if (!stream.Read(head, offset + count) || stream.LastRead() != offset + count)
        return false;
    return std::memcmp(head + offset, expected, count) == 0;
}
