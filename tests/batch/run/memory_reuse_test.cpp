// Linux only: counts the page faults of the calling thread.
#include <cstddef>

#include <sys/prctl.h>
#include <sys/resource.h>

#include <gtest/gtest.h>
#include <wx/image.h>

#include "batch/run/memory_reuse.h"

namespace {

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

}  // namespace

// An image as large as a photo's, made (its pixels cleared, so every page is
// touched) and freed, then made again: the second one must find its pages
// already there. Fails when the setting is compiled out or ignored.
TEST(MemoryReuse, AFreedImageBufferIsReusedWithoutFreshPages)
{
#if !defined(__GLIBC__)
    GTEST_SKIP() << "only glibc can be told to keep freed memory";
#elif defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps to its own rules";
#endif
    // Huge pages would hide the faults a plain mapping costs.
    prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0);
    KeepFreedMemoryForReuse();

    constexpr int kWidth = 4000;
    constexpr int kHeight = 3000;
    constexpr long kPages = 3L * kWidth * kHeight / 4096;
    { wxImage first(kWidth, kHeight, true); }
    const long before = MinorFaults();
    { wxImage second(kWidth, kHeight, true); }
    const long faults = MinorFaults() - before;
    EXPECT_LT(faults, kPages / 100) << "of " << kPages << " pages";
}
