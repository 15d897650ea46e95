#include "batch/run/memory_reuse.h"

#if defined(TOSKAVEL_HAVE_MALLOPT)
#include <malloc.h>
#endif

void KeepFreedMemoryForReuse()
{
#if defined(TOSKAVEL_HAVE_MALLOPT)
    // Large blocks come from the heap instead of their own mappings, and the
    // heap is not trimmed: the next image takes the pages the last one left.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
}
