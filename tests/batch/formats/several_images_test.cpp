/*
 * Rescales files that hold several images (animated GIFs, icons, cursors, multi-page TIFFs) and
 * checks what comes out image by image: sizes, order, and for some formats delays, hot spot or
 * pixels. A fixture test writes its source into one folder, has it rescaled into another under the
 * same name, then reads the result back from there. The images of a file share one scale factor,
 * so a size in pixels applies to the largest and the others follow in proportion. Joining icon
 * parts and the limit on the number of images are tested as well.
 */
#include <gtest/gtest.h>

#include <wx/gifdecod.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>

#include "batch/formats/icon/icon_files.h"
#include "batch/headers/header_check.h"
#include "batch/run/file_bytes.h"
#include "tests/support/external_tools.h"
#include "tests/support/gif_fixture.h"
#include "tests/support/one_file.h"
#include "tests/support/test_images.h"

namespace {

class SeveralImagesTest : public testing::Test {
protected:
    void SetUp() override
    {
        in = dir.MakeSubdir("in");
        out = dir.MakeSubdir("out");
    }
    wxString In(const wxString& name) const { return wxFileName(in, name).GetFullPath(); }
    wxString Out(const wxString& name) const { return wxFileName(out, name).GetFullPath(); }

    // Leaves the reason for a refusal in the shared `problem`, which the tests print when an
    // expectation fails. A second call for the same name has to replace the first one's output,
    // since both are read from the same path.
    FileOutcome Rescale(const wxString& name, long width, long height, SizeMode mode)
    {
        return RescaleOne(In(name), BatchRequest{in, out, width, height, mode}, problem);
    }

    TempDir dir;
    wxString in, out;
    wxString problem;
};

// Each is strong in a different channel, by 180 or more, so a tolerance of 10 cannot take one for
// another.
const Rgb kRed{220, 20, 20}, kGreen{20, 200, 20}, kBlue{20, 20, 220};

// An image that fails to load is left out, so a damaged one shows up as a shorter list when the
// sizes are compared.
std::vector<wxSize> ImageSizes(const wxString& path, wxBitmapType type)
{
    std::vector<wxSize> sizes;
    wxFileInputStream stream(path);
    const int count = wxImage::GetImageCount(stream, type);
    for (int i = 0; i < count; ++i) {
        wxImage image;
        // The index counts from the start of the file, but the load before has moved the stream
        // on.
        stream.SeekI(0);
        if (image.LoadFile(stream, type, i))
            sizes.push_back(image.GetSize());
    }
    return sizes;
}

// Icon files of one image each at these sizes, with alpha, joined into one.
void WriteIcon(const wxString& path, const std::vector<int>& sides, wxBitmapType type)
{
    std::vector<Bytes> parts;
    for (int side : sides) {
        // A new stream for each side makes every part a complete file with its own header, which
        // is what the joining takes.
        wxMemoryOutputStream stream;
        ASSERT_TRUE(MakeTestImage(side, side, true).SaveFile(stream, type));
        Bytes part(stream.GetLength());
        stream.CopyTo(part.data(), part.size());
        parts.push_back(part);
    }
    Bytes joined;
    ASSERT_TRUE(JoinIconFiles(parts, joined));
    WriteBytes(path, std::string(joined.begin(), joined.end()));
}

}  // namespace

TEST_F(SeveralImagesTest, AnimatedGifKeepsEveryFrameItsDelaysAndItsRepeatCount)
{
    SKIP_WITHOUT_EXTERNAL_TOOLS();
    // The middle frame covers only part of the canvas: around it the first
    // frame must still show.
    WriteAnimatedGif(In("wave.gif"), wxSize(40, 30), {kRed, kGreen, kBlue},
                     {{wxRect(0, 0, 40, 30), 0, 10}, {wxRect(10, 10, 10, 10), 1, 20},
                      {wxRect(0, 0, 40, 30), 2, 35}},
                     3);
    ASSERT_EQ(Rescale("wave.gif", 50, 50, SizeMode::Percentage), FileOutcome::Written) << problem;
    EXPECT_TRUE(problem.empty()) << problem;

    Bytes written;
    wxString reason;
    ASSERT_TRUE(ReadFileBytes(Out("wave.gif"), written, reason));
    wxMemoryInputStream stream(written.data(), written.size());
    wxGIFDecoder decoder;
    ASSERT_EQ(decoder.LoadGIF(stream), wxGIF_OK);
    ASSERT_EQ(decoder.GetFrameCount(), 3u);
    // GIF delays are in hundredths of a second and the decoder gives milliseconds: 10, 20 and 35
    // become 100, 200 and 350.
    const long delays[] = {100, 200, 350};
    for (unsigned frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(decoder.GetFrameSize(frame), wxSize(20, 15)) << frame;
        EXPECT_EQ(decoder.GetDelay(frame), delays[frame]) << frame;
    }
    wxImage middle;
    // The decoder returns this frame alone, without the one beneath it, so the red around the
    // patch must be stored in the frame itself. Halved, the patch covers 5 to 9 both ways: (2, 2)
    // lies outside it and (7, 7) inside.
    ASSERT_TRUE(decoder.ConvertToImage(1, &middle));
    EXPECT_TRUE(PixelNear(middle, 2, 2, kRed, 10));
    EXPECT_TRUE(PixelNear(middle, 7, 7, kGreen, 10));
    EXPECT_EQ(ExifTag(Out("wave.gif"), "AnimationIterations"), "3");
}

TEST_F(SeveralImagesTest, StillGifStaysAStillGif)
{
    SKIP_WITHOUT_EXTERNAL_TOOLS();
    WriteAnimatedGif(In("still.gif"), wxSize(20, 20), {kRed}, {{wxRect(0, 0, 20, 20), 0, 0}},
                     std::nullopt);
    ASSERT_EQ(Rescale("still.gif", 10, 10, SizeMode::Pixel), FileOutcome::Written) << problem;
    EXPECT_EQ(ReadImageSize(Out("still.gif")), wxSize(10, 10));
    // The source has no repeat count, and an empty tag shows that none was added.
    EXPECT_EQ(ExifTag(Out("still.gif"), "AnimationIterations"), "");
}

TEST(IconFiles, JoinedIconHoldsEveryPartInOrder)
{
    TempDir dir;
    // The sizes are in neither rising nor falling order, so sorting them would be noticed.
    WriteIcon(dir.File("app.ico"), {16, 48, 32}, wxBITMAP_TYPE_ICO);
    EXPECT_EQ(ImageSizes(dir.File("app.ico"), wxBITMAP_TYPE_ICO),
              (std::vector<wxSize>{{16, 16}, {48, 48}, {32, 32}}));
    Bytes joined;
    // Two bytes are too few even for an icon file's six-byte header.
    EXPECT_FALSE(JoinIconFiles({Bytes{'n', 'o'}}, joined));
}

TEST_F(SeveralImagesTest, IconKeepsEverySizeScaledLikeItsLargest)
{
    WriteIcon(In("app.ico"), {16, 32, 48}, wxBITMAP_TYPE_ICO);
    ASSERT_EQ(Rescale("app.ico", 50, 50, SizeMode::Percentage), FileOutcome::Written) << problem;
    EXPECT_EQ(ImageSizes(Out("app.ico"), wxBITMAP_TYPE_ICO),
              (std::vector<wxSize>{{8, 8}, {16, 16}, {24, 24}}));

    // The largest side goes from 48 to 96, a factor of 2, so 16 becomes 32 and 32 becomes 64.
    // Fitting each image to the box by itself would make all three 96.
    ASSERT_EQ(Rescale("app.ico", 96, 96, SizeMode::Pixel), FileOutcome::Written) << problem;
    EXPECT_EQ(ImageSizes(Out("app.ico"), wxBITMAP_TYPE_ICO),
              (std::vector<wxSize>{{32, 32}, {64, 64}, {96, 96}}));
}

TEST_F(SeveralImagesTest, CursorKeepsEverySizeAndItsHotSpotMoves)
{
    WriteIcon(In("pointer.cur"), {32, 16}, wxBITMAP_TYPE_CUR);
    // Checked before rescaling, so that a fault in the joined input isn't taken for one in the
    // output.
    ASSERT_EQ(ImageSizes(In("pointer.cur"), wxBITMAP_TYPE_CUR),
              (std::vector<wxSize>{{32, 32}, {16, 16}}));
    wxImage withHotSpot = MakeTestImage(32, 32);
    withHotSpot.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, 10);
    withHotSpot.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, 20);
    ASSERT_TRUE(withHotSpot.SaveFile(In("hand.cur"), wxBITMAP_TYPE_CUR));

    ASSERT_EQ(Rescale("pointer.cur", 50, 50, SizeMode::Percentage), FileOutcome::Written) << problem;
    EXPECT_EQ(ImageSizes(Out("pointer.cur"), wxBITMAP_TYPE_CUR),
              (std::vector<wxSize>{{16, 16}, {8, 8}}));
    ASSERT_EQ(Rescale("hand.cur", 50, 50, SizeMode::Percentage), FileOutcome::Written) << problem;
    wxImage hand;
    ASSERT_TRUE(hand.LoadFile(Out("hand.cur"), wxBITMAP_TYPE_CUR));
    EXPECT_EQ(hand.GetOptionInt(wxIMAGE_OPTION_CUR_HOTSPOT_X), 5);
    EXPECT_EQ(hand.GetOptionInt(wxIMAGE_OPTION_CUR_HOTSPOT_Y), 10);
}

TEST_F(SeveralImagesTest, MultiPageTiffKeepsEveryPageScaledLikeItsLargest)
{
    SKIP_WITHOUT_EXTERNAL_TOOLS();
    const wxSize pages[] = {{40, 30}, {20, 10}, {60, 44}};
    std::vector<wxString> pageFiles;
    for (const wxSize& page : pages) {
        // Named by width alone, so the pages need different widths or one would overwrite another.
        pageFiles.push_back(dir.File(wxString::Format("page%d.tif", page.x)));
        WriteTestImage(pageFiles.back(), page.x, page.y, wxBITMAP_TYPE_TIFF);
    }
    JoinTiffPages(pageFiles, In("scan.tif"));

    ASSERT_EQ(Rescale("scan.tif", 50, 50, SizeMode::Percentage), FileOutcome::Written) << problem;
    EXPECT_TRUE(problem.empty()) << problem;
    EXPECT_EQ(ImageSizes(Out("scan.tif"), wxBITMAP_TYPE_TIFF),
              (std::vector<wxSize>{{20, 15}, {10, 5}, {30, 22}}));
    wxImage second;
    // Index 1 is the 20x10 page, now 10x5, which makes (9, 4) its last pixel.
    ASSERT_TRUE(second.LoadFile(Out("scan.tif"), wxBITMAP_TYPE_TIFF, 1));
    // The test pattern's corner: red ramps across, green down, blue in bands.
    EXPECT_TRUE(PixelNear(second, 9, 4, {248, 240, 210}, 6));

    // The largest page, 60x44, is the last one, and 120x88 doubles it; the first therefore becomes
    // 80x60, not 120x88.
    ASSERT_EQ(Rescale("scan.tif", 120, 88, SizeMode::Pixel), FileOutcome::Written) << problem;
    EXPECT_EQ(ImageSizes(Out("scan.tif"), wxBITMAP_TYPE_TIFF),
              (std::vector<wxSize>{{80, 60}, {40, 20}, {120, 88}}));
}

// Each frame is decoded and held whole: an animation of more frames than a
// file may hold is refused before its first is decoded, however small.
TEST_F(SeveralImagesTest, AnAnimationOfTooManyFramesIsRefused)
{
    // One frame over the limit, the smallest number that must be refused.
    std::vector<GifFrameSpec> frames(kMostImagesInAFile + 1, {wxRect(0, 0, 4, 4), 0, 1});
    WriteAnimatedGif(In("long.gif"), wxSize(4, 4), {kRed, kGreen}, frames, 0);
    EXPECT_EQ(Rescale("long.gif", 50, 50, SizeMode::Percentage), FileOutcome::Skipped);
    EXPECT_TRUE(problem.Contains(wxString::Format("more than %zu images or frames",
                                                  kMostImagesInAFile)))
        << problem;

    // Exactly the limit is still accepted; a header filled in by hand shows this without writing a
    // file.
    ImageHeader header;
    header.images.assign(kMostImagesInAFile, {4, 4});
    EXPECT_TRUE(FindHeaderProblem(header).empty());
}
