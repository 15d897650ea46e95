#pragma once

#include <vector>

#include <wx/image.h>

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
    // Writes the frames as an animation, with the delays and loop count set
    // on them; metadata and quality are taken from the first.
    bool SaveAnimation(const std::vector<wxImage>& frames, wxOutputStream& stream);

protected:
    bool DoCanRead(wxInputStream& stream) override;
    int DoGetImageCount(wxInputStream& stream) override;
};

constexpr int kDefaultWebpQuality = 90;
// libwebp's lossy method (0 fastest, 6 smallest): 2 takes 40% of the
// instructions of its default 4 for files 2% larger at the same quality;
// below 2 they grow by 6% or more.
constexpr int kWebpLossyMethod = 2;
// libwebp's lossless effort (0 fastest, 9 smallest).
constexpr int kWebpLosslessLevel = 2;
