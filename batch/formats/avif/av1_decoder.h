#pragma once

// Gives libheif an AV1 decoder over dav1d that decodes each picture on the
// calling thread alone, or with the threads of idle workers lent for it (see
// DecodingThreads), chosen before libheif's own. The run already gives
// every core a file of its own; libheif's dav1d decoder starts a thread per
// core for every picture besides, which then contend with the other files'
// and ask the system for fresh memory each time (a tenth to a sixth of an
// AVIF run's time, and half as much peak memory again). Call after
// heif_init; again after a heif_deinit that ended libheif, which forgets
// its decoders.
void RegisterAv1Decoder();
