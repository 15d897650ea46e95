/*
 * Keeps a thread count per thread, set for a scope and then restored.
 */
#include "batch/formats/heif/decoding_threads.h"

namespace {

thread_local unsigned g_threads = 1;

}  // namespace

DecodingThreads::DecodingThreads(unsigned workersLent) : m_previous(g_threads)
{
    // The calling thread counts too: 7 lent give 8.
    g_threads = 1 + workersLent;
}

DecodingThreads::~DecodingThreads()
{
    g_threads = m_previous;
}

unsigned DecodingThreads::OfThisThread()
{
    return g_threads;
}
