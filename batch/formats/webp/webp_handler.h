#pragma once

#include <vector>

#include <wx/image.h>

#include "batch/base/bytes.h"

// WebP through libwebp: still and animated, lossy and lossless, with alpha,
// EXIF, XMP and the ICC profile (as the options of image_options.h).
// Loading sets kImageOptionLossless when the picture (every frame of an
// animation) was stored without loss; an animation's frames come whole, as
// they are shown, each with its delay and the loop count. A still picture
// loaded with wxIMAGE_OPTION_MAX_WIDTH and _HEIGHT within its size and
// smaller is decoded at exactly that size, averaged by libwebp on the way
// (wxIMAGE_OPTION_ORIGINAL_WIDTH and _HEIGHT then give its own). Saving writes
// without loss when kImageOptionLossless is 1, else at wxIMAGE_OPTION_QUALITY
// (kDefaultWebpQuality when not set). Keeps no state: threads may share it.
class WebpHandler : public wxImageHandler {
public:
    WebpHandler();

    bool LoadFile(wxImage* image, wxInputStream& stream, bool verbose = true,
                  int index = -1) override;
    bool SaveFile(wxImage* image, wxOutputStream& stream, bool verbose = true) override;

    // Every frame of an animation (or the one picture, at `stillSize` as
    // with the options above when it is given), decoded in one pass.
    bool LoadFrames(wxInputStream& stream, std::vector<wxImage>& frames,
                    wxSize stillSize = wxDefaultSize);
    // The same from a whole file already in memory, which is not copied.
    bool LoadFrames(const Bytes& file, std::vector<wxImage>& frames,
                    wxSize stillSize = wxDefaultSize);
    // Writes the frames as an animation, with the delays and loop count set
    // on them; metadata and quality are taken from the first.
    bool SaveAnimation(const std::vector<wxImage>& frames, wxOutputStream& stream);

protected:
    bool DoCanRead(wxInputStream& stream) override;
    int DoGetImageCount(wxInputStream& stream) override;
};

constexpr int kDefaultWebpQuality = 90;
// libwebp's lossy method (0 fastest, 6 smallest). Measured on photos of 2 to
// 3 megapixels at quality 90, against 2: only 0 takes fewer instructions
// (0.72 times) and its files are 17% larger; 1 takes as many for 8% larger;
// 3 to 5 take 2.5 to 2.8 times for 2 to 2.5% smaller, 6 4.5 times for 5%.
constexpr int kWebpLossyMethod = 2;
// libwebp's lossless effort (0 fastest, 9 smallest).
constexpr int kWebpLosslessLevel = 2;
