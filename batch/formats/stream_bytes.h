#pragma once

#include <wx/stream.h>

#include "batch/base/bytes.h"

// The rest of a stream, as the libraries of the newer formats want their
// input: all in memory. Returns false when the stream fails before its end.
bool ReadRemainingBytes(wxInputStream& stream, Bytes& bytes);

// Writes all the bytes; false when the stream takes fewer.
bool WriteAllBytes(wxOutputStream& stream, const unsigned char* data, size_t size);

// True when the stream starts with these bytes (at `offset` of its first
// `count`); the stream is left wherever the read ends, as DoCanRead may.
bool StreamStartsWith(wxInputStream& stream, size_t offset, const char* expected, size_t count);
