#include "batch/pipeline/image_encoding.h"

#include <wx/anidecod.h>
#include <wx/imaggif.h>
#include <wx/intl.h>
#include <wx/mstream.h>

#include "batch/base/captured_log.h"
#include "batch/formats/format_table.h"
#include "batch/formats/icon/icon_files.h"
#include "batch/formats/tiff/tiff_pages.h"
#if TOSKAVEL_WEBP
#include "batch/formats/webp/webp_handler.h"
#endif

namespace {

Bytes ContentsOf(const wxMemoryOutputStream& stream)
{
    Bytes bytes(stream.GetLength());
    stream.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

bool EncodeOne(const wxImage& image, wxBitmapType type, Bytes& encoded)
{
    wxMemoryOutputStream stream;
    bool saved;
    if (type == wxBITMAP_TYPE_GIF) {
        // The registered GIF handler keeps its encoder's state in itself, so
        // threads writing GIFs at the same time each need their own.
        wxGIFHandler handler;
        wxImage copy = image;
        saved = handler.SaveFile(&copy, stream);
    } else {
        saved = image.SaveFile(stream, type);
    }
    if (!saved)
        return false;
    encoded = ContentsOf(stream);
    return true;
}

bool EncodeAnimation(const std::vector<wxImage>& frames, Bytes& encoded)
{
    wxImageArray array;
    for (const wxImage& frame : frames)
        array.Add(frame);
    wxMemoryOutputStream stream;
    wxGIFHandler handler;
    // The delays are set afterwards, frame by frame (see gif_timing.h).
    if (!handler.SaveAnimation(array, &stream))
        return false;
    encoded = ContentsOf(stream);
    return true;
}

// The frames carry their delays and the loop count as image options; WebP is
// the one format whose handler writes animations.
// Without libwebp there is no such handler.
bool EncodeHandlerAnimation(const std::vector<wxImage>& frames, Bytes& encoded)
{
#if TOSKAVEL_WEBP
    wxMemoryOutputStream stream;
    if (!WebpHandler().SaveAnimation(frames, stream))
        return false;
    encoded = ContentsOf(stream);
    return true;
#else
    (void)frames;
    (void)encoded;
    return false;
#endif
}

bool EncodeIcons(const std::vector<wxImage>& images, wxBitmapType type, Bytes& encoded)
{
    std::vector<Bytes> parts(images.size());
    for (size_t i = 0; i < images.size(); ++i)
        if (!EncodeOne(images[i], type, parts[i]))
            return false;
    return JoinIconFiles(parts, encoded);
}

}  // namespace

bool EncodeImages(const std::vector<wxImage>& images, wxBitmapType type, Bytes& encoded,
                  wxString& reason)
{
    CapturedLog log;
    // A format of pages has its own writer, used for a single page too.
    const SeveralImages kept = TraitsOf(type).several;
    const SeveralImages several =
        images.size() > 1 || kept == SeveralImages::Pages ? kept : SeveralImages::FirstOnly;
    bool ok = false;
    switch (several) {
    case SeveralImages::Animation:
        ok = EncodeAnimation(images, encoded);
        break;
    case SeveralImages::HandlerAnimation:
        ok = EncodeHandlerAnimation(images, encoded);
        break;
    case SeveralImages::IconDirectory:
        ok = EncodeIcons(images, type, encoded);
        break;
    case SeveralImages::Pages:
        ok = EncodeTiffPages(images, encoded);
        break;
    case SeveralImages::FirstOnly:
        ok = !images.empty() && EncodeOne(images.front(), type, encoded);
        break;
    }
    if (!ok)
        reason = log.LastError().empty() ? _("the image could not be written") : log.LastError();
    return ok;
}
