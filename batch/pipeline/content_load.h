#pragma once

#include <functional>

#include <wx/image.h>
#include <wx/string.h>

#include "batch/base/bytes.h"
#include "batch/headers/image_header.h"

// Tries a file's decoders for `decode`, asking the registered handlers in
// turn as wxBITMAP_TYPE_ANY does, but more safely:
// - each handler that recognises the file has its header read and checked
//   (see FindHeaderProblem) first, and a handler the file is not safe for is
//   passed over;
// - each decoder is tried on its own: the toolkit's own loop crashes when a
//   handler that recognised the file but failed to read it has emptied the
//   image and the next one is tried on it;
// - a decoder in which one of the toolkit's assertions fails is passed over,
//   the assertion its reason (see CaughtAssertions);
// - a handler whose format claims what it recognises (see FormatTraits)
//   is the last one asked, whether it reads the file or not.
// `decode` gets the type and the header as read for it, and returns false
// when that decoder cannot read the file. Returns the type that read it, or
// wxBITMAP_TYPE_INVALID with `refusal` set to the first reason a
// recognising decoder was passed over (empty if none was).
using Decode = std::function<bool(wxBitmapType type, const ImageHeader& header)>;
wxBitmapType DecodeByContent(const Bytes& file, const Decode& decode, wxString& refusal);
