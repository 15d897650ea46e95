/*
 * Builds an animation in memory as giflib's saved images, then writes it in one go. The screen
 * size and colour map are set first; each frame then gets its raster, the first one also the
 * repeat count, and last its delay. Memory is shared with giflib, so what it does not free is
 * released here after the write.
 */
#include "tests/support/gif_fixture.h"

#include <cstdlib>
#include <cstring>

#include <gif_lib.h>
#include <gtest/gtest.h>

void WriteAnimatedGif(const wxString& path, wxSize canvas, const std::vector<Rgb>& palette,
                      const std::vector<GifFrameSpec>& frames, std::optional<int> loopCount)
{
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.utf8_str(), false, &error);
    ASSERT_NE(gif, nullptr) << path;
    gif->SWidth = canvas.x;
    gif->SHeight = canvas.y;
    gif->SColorResolution = 8;
    // Slots beyond the given palette stay black. The palette may hold at most 256 colours, the
    // size of this table.
    std::vector<GifColorType> colours(256, GifColorType{0, 0, 0});
    for (size_t i = 0; i < palette.size(); ++i)
        colours[i] = GifColorType{static_cast<GifByteType>(palette[i].r),
                                  static_cast<GifByteType>(palette[i].g),
                                  static_cast<GifByteType>(palette[i].b)};
    // Writing the screen replaces the map with a copy, so this one stays ours.
    ColorMapObject* colourMap = GifMakeMapObject(256, colours.data());
    gif->SColorMap = colourMap;

    for (size_t i = 0; i < frames.size(); ++i) {
        const GifFrameSpec& frame = frames[i];
        SavedImage* image = GifMakeSavedImage(gif, nullptr);
        image->ImageDesc = GifImageDesc{frame.area.x, frame.area.y, frame.area.width,
                                        frame.area.height, false, nullptr};
        const size_t pixels = static_cast<size_t>(frame.area.width) * frame.area.height;
        // The raster comes from malloc because GifFreeSavedImages releases it with free.
        image->RasterBits = static_cast<GifByteType*>(std::malloc(pixels));
        std::memset(image->RasterBits, frame.colourIndex, pixels);
        if (i == 0 && loopCount) {
            unsigned char name[] = "NETSCAPE2.0";
            // The count goes in low byte first after the leading 1: a count of 300 gives 1, 44, 1.
            // It has to fit in 16 bits.
            unsigned char data[] = {1, static_cast<unsigned char>(*loopCount & 0xff),
                                    static_cast<unsigned char>(*loopCount >> 8)};
            GifAddExtensionBlock(&image->ExtensionBlockCount, &image->ExtensionBlocks,
                                 APPLICATION_EXT_FUNC_CODE, 11, name);
            GifAddExtensionBlock(&image->ExtensionBlockCount, &image->ExtensionBlocks,
                                 CONTINUE_EXT_FUNC_CODE, sizeof data, data);
        }
        const GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, frame.delayCs,
                                           NO_TRANSPARENT_COLOR};
        // The delay is attached to the saved image with index i, so that image must already have
        // been added above.
        EGifGCBToSavedExtension(&control, gif, static_cast<int>(i));
    }
    // Writing frees neither the frames nor the map it was given.
    GifFileType frames = *gif;
    ASSERT_EQ(EGifSpew(gif), GIF_OK) << path;
    GifFreeSavedImages(&frames);
    GifFreeMapObject(colourMap);
}
