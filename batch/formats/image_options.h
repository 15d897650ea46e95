#pragma once

#include <wx/image.h>
#include <wx/string.h>

#include "batch/base/bytes.h"

// Image options that the handlers of the newer formats set when they load and
// read when they save, beside the toolkit's own (wxIMAGE_OPTION_QUALITY).

// 1 when the source was stored without loss; such an image is saved without
// loss too, whatever its quality option says.
const wxString kImageOptionLossless = "Lossless";
// How long a frame of an animation shows, in milliseconds, and how often the
// whole animation plays (0: forever); set on every frame.
const wxString kImageOptionFrameDelayMs = "FrameDelayMs";
const wxString kImageOptionLoopCount = "LoopCount";
// Metadata carried in the file beside the pixels, as bytes: EXIF (from its
// TIFF header on, without any container's prefix), XMP (the packet's text)
// and the ICC colour profile.
const wxString kImageOptionExif = "ExifBytes";
const wxString kImageOptionXmp = "XmpBytes";
const wxString kImageOptionIccProfile = "IccProfileBytes";
// 1 when a JPEG is to be written in progressive scans rather than one.
const wxString kImageOptionProgressive = "Progressive";
// What a decoder found damaged but read past, one complaint a line, in its
// own words; absent when the data was whole.
const wxString kImageOptionDecodeWarnings = "DecodeWarnings";

// Copies the options above that describe how an image is stored and shown
// (loss, frame delay, loop count, and a TIFF's compression; not the
// metadata, which changes with the picture) from a source image to its
// rescaled copy.
void CopyStorageOptions(const wxImage& from, wxImage& to);

// Byte-valued options, kept one byte per character.
void SetBytesOption(wxImage& image, const wxString& name, const Bytes& bytes);
Bytes GetBytesOption(const wxImage& image, const wxString& name);
