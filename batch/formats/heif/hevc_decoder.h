#pragma once

// Gives libheif an HEVC decoder over libavcodec that decodes each picture on
// the calling thread, with the threads of idle workers lent for it besides
// (see DecodingThreads), chosen before libde265 (which stays the one
// libheif falls back to where this one is not built in). libavcodec's
// decoder takes a fraction of libde265's time for the same picture, and the
// run already gives every core a file of its own. A damaged picture ends
// with an error rather than a picture made up around the damage. Call after
// heif_init; again after a heif_deinit that ended libheif, which forgets its
// decoders.
void RegisterHevcDecoder();
