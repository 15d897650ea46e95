#pragma once

// How many threads the decoders that libheif opens on the calling thread
// may run: its own, and one in the place of each idle worker lent for the
// call. One by default, and on threads of libheif's own (which decode a
// grid's tiles, the lent workers' share then being those threads).
class DecodingThreads {
public:
    explicit DecodingThreads(unsigned workersLent);
    ~DecodingThreads();
    DecodingThreads(const DecodingThreads&) = delete;
    DecodingThreads& operator=(const DecodingThreads&) = delete;

    static unsigned OfThisThread();

private:
    unsigned m_previous;
};
