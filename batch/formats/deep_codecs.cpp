/*
 * Routes pictures of more than 8 bits per sample to the reader or writer of their format. Most
 * formats are rows of a static table of function pointers, with thin adapters where a codec takes
 * fewer arguments; AVIF and HEIC are reached through the image handler registered for their type.
 * The build switches decide which rows and handler calls exist, so a type left out behaves like
 * one without deep support.
 */
#include "batch/formats/deep_codecs.h"

#include <wx/intl.h>

#include "batch/base/captured_log.h"
#include "batch/formats/png/png_deep.h"
#include "batch/formats/pnm/pnm_deep.h"
#include "batch/formats/tiff/tiff_deep.h"
#if TOSKAVEL_HEIF
#include "batch/formats/heif/heif_handler.h"
#endif
#if TOSKAVEL_JXL || TOSKAVEL_RAW
#include "batch/formats/bitmap_types.h"
#endif
#if TOSKAVEL_JXL
#include "batch/formats/jxl/jxl_handler.h"
#endif
#if TOSKAVEL_RAW
#include "batch/formats/raw/raw_handler.h"
#endif

namespace {

// One row a format: how its deep pictures are read and written (nullptr
// for a format that is only read).
struct DeepCodec {
    wxBitmapType type;
    // Only a reader that can decode at a smaller size uses `reduced`; the adapters below drop it.
    DeepRead (*read)(const Bytes& file, PixelSize reduced, DeepImage& image);
    bool (*write)(const DeepImage& image, int quality, Bytes& encoded);
};

DeepRead ReadPng(const Bytes& file, PixelSize, DeepImage& image)
{
    return ReadDeepPng(file, image);
}

DeepRead ReadTiff(const Bytes& file, PixelSize, DeepImage& image)
{
    return ReadDeepTiff(file, image);
}

DeepRead ReadPnm(const Bytes& file, PixelSize, DeepImage& image)
{
    return ReadDeepPnm(file, image);
}

#if TOSKAVEL_JXL
DeepRead ReadJxl(const Bytes& file, PixelSize, DeepImage& image)
{
    return ReadDeepJxl(file, image);
}
#endif

bool WritePng(const DeepImage& image, int, Bytes& encoded)
{
    return WriteDeepPng(image, encoded);
}

bool WriteTiff(const DeepImage& image, int, Bytes& encoded)
{
    return WriteDeepTiff(image, encoded);
}

bool WritePnm(const DeepImage& image, int, Bytes& encoded)
{
    return WriteDeepPnm(image, encoded);
}

// ReadDeepRaw and WriteDeepJxl already have the table's signatures and need no adapter. A null
// writer must be tested for before the call, as WritesDeep and WriteDeep do.
const DeepCodec kCodecs[] = {
    {wxBITMAP_TYPE_PNG, ReadPng, WritePng},
    {wxBITMAP_TYPE_TIFF, ReadTiff, WriteTiff},
    {wxBITMAP_TYPE_PNM, ReadPnm, WritePnm},
#if TOSKAVEL_JXL
    {kBitmapTypeJxl, ReadJxl, WriteDeepJxl},
#endif
#if TOSKAVEL_RAW
    {kBitmapTypeRaw, ReadDeepRaw, nullptr},
#endif
};

const DeepCodec* CodecOf(wxBitmapType type)
{
    for (const DeepCodec& codec : kCodecs)
        if (codec.type == type)
            return &codec;
    return nullptr;
}

// AVIF and HEIC are read and written by their registered handler, which
// knows its coding and how to find its encoder.
#if TOSKAVEL_HEIF
const HeifHandler* HeifHandlerOf(wxBitmapType type)
{
    // The cast gives null both when no handler is registered for the type and when the one found
    // is of another class.
    return dynamic_cast<const HeifHandler*>(wxImage::FindHandler(type));
}
#endif

}  // namespace

DeepRead ReadDeep(wxBitmapType type, const Bytes& file, DeepImage& image, PixelSize reduced)
{
    // A failure is reported by the 8-bit decoder the file then goes to.
    CapturedLog quiet;
    // A row's answer is final: NotDeep or Failed from it does not lead on to the handler.
    if (const DeepCodec* codec = CodecOf(type))
        return codec->read(file, reduced, image);
#if TOSKAVEL_HEIF
    if (const HeifHandler* handler = HeifHandlerOf(type))
        return handler->ReadDeep(file, image);
#endif
    return DeepRead::NotDeep;
}

bool WritesDeep(wxBitmapType type)
{
#if TOSKAVEL_HEIF
    // The handler's presence is enough for a yes; whether a picture can be encoded shows only in
    // WriteDeep.
    if (HeifHandlerOf(type))
        return true;
#endif
    const DeepCodec* codec = CodecOf(type);
    return codec && codec->write;
}

bool WriteDeep(wxBitmapType type, const DeepImage& image, int quality, Chroma chroma,
               Bytes& encoded, wxString& reason)
{
    // Must be in place before a writer runs, since the reason for a failure is taken from it.
    CapturedLog log;
    const DeepCodec* codec = CodecOf(type);
    // A missing or failed table writer falls through to the handler lookup and from there to the
    // reason. `chroma` goes to the handler alone.
    if (codec && codec->write && codec->write(image, quality, encoded))
        return true;
#if TOSKAVEL_HEIF
    const HeifHandler* handler = HeifHandlerOf(type);
    if (handler && handler->WriteDeep(image, quality, chroma, encoded))
        return true;
#endif
    // Set on failure only; a writer that logged no error gets the general message.
    reason = log.LastError().empty() ? _("the image could not be written") : log.LastError();
    return false;
}
