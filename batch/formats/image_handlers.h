#pragma once

// Registers a handler for every image format the program reads or writes:
// the toolkit's own, its PNM reader replaced by one that knows bitmaps and
// samples of more than 8 bits. Call once at start-up, before any image is
// loaded or saved.
void RegisterImageHandlers();
