/*
 * Lets libtiff read and write a TIFF held in memory, through callbacks that get the TiffMemoryFile
 * as their handle. They share its position `at`: reads and writes start there and move it on, and
 * seeks set it.
 */
#include "batch/formats/tiff/tiff_memory.h"

#include <algorithm>
#include <cstring>

namespace {

TiffMemoryFile& FileOf(thandle_t handle)
{
    return *static_cast<TiffMemoryFile*>(handle);
}

tmsize_t ReadMemory(thandle_t handle, void* buffer, tmsize_t size)
{
    TiffMemoryFile& file = FileOf(handle);
    const Bytes& contents = file.Contents();
    if (size < 0 || file.at >= contents.size())
        return 0;
    // Gives what is left near the end: 4 bytes asked for at position 8 of 10 yield 2.
    const size_t count = std::min(static_cast<size_t>(size), contents.size() - file.at);
    std::memcpy(buffer, contents.data() + file.at, count);
    file.at += count;
    return static_cast<tmsize_t>(count);
}

tmsize_t WriteMemory(thandle_t handle, void* buffer, tmsize_t size)
{
    TiffMemoryFile& file = FileOf(handle);
    if (size < 0 || file.reading)
        return -1;
    const size_t end = file.at + static_cast<size_t>(size);
    if (end > file.bytes.size())
        file.bytes.resize(end);
    std::memcpy(file.bytes.data() + file.at, buffer, static_cast<size_t>(size));
    file.at = end;
    return size;
}

toff_t SeekMemory(thandle_t handle, toff_t offset, int whence)
{
    TiffMemoryFile& file = FileOf(handle);
    // The offset is unsigned, so a step back wraps round: from 10, an offset of -4 gives 6.
    const toff_t base = whence == SEEK_CUR ? file.at : whence == SEEK_END ? file.Contents().size() : 0;
    file.at = base + offset;
    return file.at;
}

int CloseMemory(thandle_t)
{
    return 0;
}

toff_t SizeOfMemory(thandle_t handle)
{
    return FileOf(handle).Contents().size();
}

int MapNothing(thandle_t, void**, toff_t*)
{
    // Zero tells libtiff that nothing is mapped, so it reads through ReadMemory.
    return 0;
}

void UnmapNothing(thandle_t, void*, toff_t) {}

}  // namespace

TIFF* OpenTiffInMemory(TiffMemoryFile& file, const char* mode)
{
    return TIFFClientOpen("memory", mode, &file, ReadMemory, WriteMemory, SeekMemory, CloseMemory,
                          SizeOfMemory, MapNothing, UnmapNothing);
}
