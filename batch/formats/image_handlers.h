#pragma once

// Registers the image handlers both programs read and write with: the
// toolkit's own, its PNM reader replaced by one that knows bitmaps and
// samples of more than 8 bits.
void RegisterImageHandlers();
