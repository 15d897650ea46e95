/*
 * Turns a GIF's partial frames into full pictures by replaying them on one canvas. The toolkit's
 * decoder supplies colour indices, position, delay and disposal for each frame; a frame is drawn,
 * the canvas is stored as a picture, and then the frame's disposal prepares the canvas for the
 * next. Frames must therefore be handled in file order, as each starts from what the earlier ones
 * left.
 */
#include "batch/formats/gif/gif_frames.h"

#include <algorithm>
#include <cstring>

#include <wx/gifdecod.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mstream.h>

namespace {

// The part of a frame's rectangle that lies on the canvas.
struct Area {
    int left, top, right, bottom;
};

// Clips the frame to the canvas, with right and bottom exclusive. On a canvas 100 wide, a frame 40
// wide at x 80 gives columns 80 to 99. A frame wholly outside gives an empty or inverted area,
// over which the loops of Draw and Clear do nothing.
Area AreaOf(const wxGIFDecoder& decoder, unsigned frame, wxSize canvas)
{
    const wxPoint at = decoder.GetFramePosition(frame);
    const wxSize size = decoder.GetFrameSize(frame);
    return {std::max(0, at.x), std::max(0, at.y), std::min(canvas.x, at.x + size.x),
            std::min(canvas.y, at.y + size.y)};
}

void Draw(const wxGIFDecoder& decoder, unsigned frame, wxImage& canvas)
{
    const wxPoint at = decoder.GetFramePosition(frame);
    const int frameWidth = decoder.GetFrameSize(frame).x;
    const unsigned char* indices = decoder.GetData(frame);
    const unsigned char* palette = decoder.GetPalette(frame);
    const int transparent = decoder.GetTransparentColourIndex(frame);
    const Area area = AreaOf(decoder, frame, canvas.GetSize());
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            // The row step is the frame's own width, not the clipped one: with a 40-wide frame,
            // the pixel below its top left corner is index 40.
            const unsigned char index = indices[(y - at.y) * frameWidth + (x - at.x)];
            // A negative transparent index, meaning the frame has none, equals no unsigned char,
            // so every pixel is then drawn.
            if (index == transparent)
                continue;
            canvas.SetRGB(x, y, palette[3 * index], palette[3 * index + 1], palette[3 * index + 2]);
            canvas.SetAlpha(x, y, wxIMAGE_ALPHA_OPAQUE);
        }
    }
}

void Clear(const Area& area, wxImage& canvas)
{
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            canvas.SetRGB(x, y, 0, 0, 0);
            canvas.SetAlpha(x, y, wxIMAGE_ALPHA_TRANSPARENT);
        }
}

// What the toolkit's GIF handler logs for a decoder's failure.
void LogError(wxGIFErrorCode status)
{
    switch (status) {
    case wxGIF_INVFORMAT:
        wxLogError(_("GIF: error in GIF image format."));
        break;
    case wxGIF_MEMERR:
        wxLogError(_("GIF: not enough memory."));
        break;
    case wxGIF_TRUNCATED:
        wxLogError(_("GIF: data stream seems to be truncated."));
        break;
    default:
        wxLogError(_("GIF: unknown error!!!"));
        break;
    }
}

wxImage EmptyCanvas(wxSize size)
{
    // Starts black and fully transparent, the same state Clear leaves behind.
    wxImage canvas(size, true);
    canvas.SetAlpha();
    std::memset(canvas.GetAlpha(), wxIMAGE_ALPHA_TRANSPARENT,
                static_cast<size_t>(size.x) * static_cast<size_t>(size.y));
    return canvas;
}

}  // namespace

bool ComposeGifFrames(const Bytes& file, std::vector<AnimationFrame>& frames)
{
    wxMemoryInputStream stream(file.data(), file.size());
    wxGIFDecoder decoder;
    const wxGIFErrorCode status = decoder.LoadGIF(stream);
    if (status != wxGIF_OK) {
        LogError(status);
        // A truncated file is still shown as far as its frames were decoded, though the error has
        // been logged.
        if (status != wxGIF_TRUNCATED)
            return false;
    }
    if (decoder.GetFrameCount() == 0)
        return false;

    const wxSize size = decoder.GetAnimationSize();
    wxImage canvas = EmptyCanvas(size);
    frames.clear();
    for (unsigned frame = 0; frame < decoder.GetFrameCount(); ++frame) {
        // The copy must be taken before drawing, and only for frames that ask to be undone, as it
        // costs a whole canvas.
        const wxImage before = decoder.GetDisposalMethod(frame) == wxANIM_TOPREVIOUS
                                   ? canvas.Copy()
                                   : wxImage();
        Draw(decoder, frame, canvas);
        // The last frame takes the canvas itself: a copy of a large
        // animation's canvas would be the largest allocation of the run.
        const bool last = frame + 1 == decoder.GetFrameCount();
        frames.push_back({last ? canvas : canvas.Copy(), decoder.GetDelay(frame)});
        // The stored last frame shares its pixels with the canvas, so disposal must not touch the
        // canvas any more.
        if (last)
            break;
        // What the frame asks to leave behind for the next one.
        if (decoder.GetDisposalMethod(frame) == wxANIM_TOBACKGROUND)
            Clear(AreaOf(decoder, frame, size), canvas);
        else if (before.IsOk())
            canvas = before;
    }
    return true;
}
