#pragma once

// Asks the C library to keep freed memory for reuse instead of returning it
// to the system at once. Each image buffer is tens of megabytes; fresh pages
// from the system cost a page fault apiece on first touch, which on some
// machines is a large share of a whole rescale. Call once at start-up.
void KeepFreedMemoryForReuse();
