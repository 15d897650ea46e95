/*
 * Passes rows from a decoding thread to the caller through two chunks used in turn. A chunk's
 * `full` flag says whose it is: the thread fills it while false, the caller reads it while true,
 * and both change it under the mutex. Rows from Next() therefore stay valid only until the
 * following call.
 */
#include "batch/pipeline/decoding_ahead.h"

#include <algorithm>

DecodingAhead::DecodingAhead(BandReader& reader, size_t chunkBytes) : m_reader(reader)
{
    const int band = std::max(1, reader.BandHeight());
    const size_t bandBytes = reader.RowBytes() * static_cast<size_t>(band);
    // Rounds down to whole bands, but takes at least one: with bands of 16 rows and 96,000 bytes,
    // a chunkBytes of 1,000,000 gives 10 bands, or 160 rows.
    m_rowsPerChunk = band * static_cast<int>(std::max<size_t>(1, chunkBytes / bandBytes));
    for (Chunk& chunk : m_chunks)
        chunk.rows.resize(reader.RowBytes() * static_cast<size_t>(m_rowsPerChunk));
    // Started last, as Decode() uses the chunks and their row count at once.
    m_thread = std::thread(&DecodingAhead::Decode, this);
}

DecodingAhead::~DecodingAhead()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void DecodingAhead::Decode()
{
    const long height = m_reader.Picture().size.height;
    for (long top = 0, index = 0; top < height; top += m_rowsPerChunk, ++index) {
        Chunk& chunk = m_chunks[index % 2];
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [&] { return !chunk.full || m_quit; });
            if (m_quit)
                return;
        }
        const int count = static_cast<int>(std::min<long>(m_rowsPerChunk, height - top));
        // Decoded without the lock, so that the caller can go on meanwhile; it leaves a chunk
        // alone until `full` is set.
        const bool read = m_reader.ReadRows(chunk.rows.data(), count);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            chunk.count = count;
            chunk.read = read;
            chunk.full = true;
        }
        m_changed.notify_all();
        // The failed chunk was still marked full, which wakes a waiting Next() to report it.
        if (!read)
            return;
    }
}

bool DecodingAhead::Next(const unsigned char*& rows, int& count)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The chunk handed out last time is done with.
    if (m_taken) {
        // m_next has already moved on, so the chunk last handed out is the other one.
        m_chunks[1 - m_next].full = false;
        m_taken = false;
        m_changed.notify_all();
    }
    if (m_failed)
        return false;
    const long height = m_reader.Picture().size.height;
    Chunk& chunk = m_chunks[m_next];
    if (m_rowsDone >= height)
        return false;
    m_changed.wait(lock, [&] { return chunk.full; });
    if (!chunk.read) {
        m_failed = true;
        return false;
    }
    rows = chunk.rows.data();
    count = chunk.count;
    m_rowsDone += count;
    m_taken = true;
    m_next = 1 - m_next;
    return true;
}
