#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "batch/formats/bands/band_reader.h"

// Runs a band reader on a thread of its own, one chunk of rows ahead of the
// caller, so that decoding the next rows and averaging and encoding the last
// ones share two cores. A chunk is a whole number of the reader's bands,
// about `chunkBytes` long. The reader must not be used otherwise until this
// is gone.
class DecodingAhead {
public:
    DecodingAhead(BandReader& reader, size_t chunkBytes);
    ~DecodingAhead();
    DecodingAhead(const DecodingAhead&) = delete;
    DecodingAhead& operator=(const DecodingAhead&) = delete;

    // The next chunk: `count` rows of reader.RowBytes() each. False at the
    // end of the picture, or when it could not be read (reader.Problem()
    // then says why, and Failed() is true).
    bool Next(const unsigned char*& rows, int& count);
    bool Failed() const { return m_failed; }

private:
    struct Chunk {
        std::vector<unsigned char> rows;
        int count = 0;
        bool full = false;
        bool read = true;
    };

    void Decode();

    BandReader& m_reader;
    int m_rowsPerChunk;
    Chunk m_chunks[2];
    int m_next = 0;        // the chunk the caller takes next
    long m_rowsDone = 0;   // rows handed to the caller
    bool m_taken = false;  // the caller holds the other chunk
    bool m_failed = false;
    bool m_quit = false;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::thread m_thread;
};
