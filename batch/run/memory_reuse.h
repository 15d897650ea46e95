#pragma once

// Asks the C library to keep freed memory for reuse instead of returning it
// to the system at once. Each image buffer is tens of megabytes; fresh pages
// from the system cost a page fault apiece on first touch, which on some
// machines is a large share of a whole rescale. Call once at start-up, before
// any thread is started.
//
// Only glibc has the settings for this (found by the build, which defines
// TOSKAVEL_HAVE_MALLOPT). musl gives every large block its own mapping and
// unmaps it when freed, with no setting to change that; Windows' heap does the
// same for blocks over about a megabyte. There the call does nothing.
void KeepFreedMemoryForReuse();
