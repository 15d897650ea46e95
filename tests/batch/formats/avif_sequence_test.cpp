// AVIF image sequences (brand avis), made by avifenc from a few frames,
// through a whole run: every frame with its timing into animated WebP, the
// first into JPEG; and sequences whose header claims too much refused.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/mstream.h>

#include "batch/formats/image_options.h"
#include "batch/formats/webp/webp_handler.h"
#include "batch/run/batch_run.h"
#include "batch/run/file_bytes.h"
#include "tests/support/external_tools.h"
#include "tests/support/run_record.h"
#include "tests/support/test_images.h"

namespace {

constexpr int kWidth = 48, kHeight = 32;
// Each frame one colour, and shown as long as avifenc is told.
struct Frame {
    Rgb colour;
    long delayMs;
};
const Frame kFrames[] = {{{220, 40, 40}, 100}, {{40, 200, 40}, 200}, {{40, 40, 220}, 350}};

// The sequence as avifenc writes it: at a timescale of milliseconds, of
// `bits` per sample.
void MakeSequence(const TempDir& dir, const wxString& path, int bits = 8)
{
    std::vector<wxString> command = {"avifenc", "-s", "10", "-d", wxString::Format("%d", bits),
                                     "--timescale", "1000"};
    for (size_t i = 0; i < std::size(kFrames); ++i) {
        wxImage frame(kWidth, kHeight);
        const Rgb& c = kFrames[i].colour;
        frame.SetRGB(wxRect(0, 0, kWidth, kHeight), c.r, c.g, c.b);
        const wxString png = dir.File(wxString::Format("frame%zu.png", i));
        ASSERT_TRUE(frame.SaveFile(png, wxBITMAP_TYPE_PNG));
        command.insert(command.end(),
                       {"--duration", wxString::Format("%ld", kFrames[i].delayMs), png});
    }
    command.push_back(path);
    RunTool(command);
}

// Finds the first box of this type (its 4 letters) and writes `value` as
// big-endian bytes at `offset` within its contents.
void Patch(Bytes& file, const char* type, size_t offset, std::uint32_t value, size_t bytes)
{
    const std::string contents(file.begin(), file.end());
    const size_t at = contents.find(type);
    ASSERT_NE(at, std::string::npos) << type;
    for (size_t i = 0; i < bytes; ++i)
        file[at + 4 + offset + i] = static_cast<unsigned char>(value >> (8 * (bytes - 1 - i)));
}

class AvifSequence : public testing::Test {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_EXTERNAL_TOOLS();
        in = dir.MakeSubdir("in");
        out = dir.MakeSubdir("out");
        MakeSequence(dir, wxFileName(in, "clip.avif").GetFullPath());
    }

    void Run(SaveAs format)
    {
        BatchRequest request{in, out, 50, 50, SizeMode::Percentage};
        request.saveAs = format;
        RunBatch(request, record);
    }

    TempDir dir;
    wxString in, out;
    RunRecord record;
};

TEST_F(AvifSequence, EveryFrameWithItsTimingBecomesAnAnimatedWebp)
{
    Run(SaveAs::WebP);
    ASSERT_TRUE(record.Written("clip.avif")) << record.Messages().front();
    EXPECT_TRUE(record.messages.empty()) << record.messages.front();
    Bytes bytes;
    wxString reason;
    ASSERT_TRUE(ReadFileBytes(wxFileName(out, "clip.webp").GetFullPath(), bytes, reason));
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    std::vector<wxImage> frames;
    ASSERT_TRUE(WebpHandler().LoadFrames(stream, frames));
    ASSERT_EQ(frames.size(), std::size(kFrames));
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frames[i].GetSize(), wxSize(kWidth / 2, kHeight / 2));
        EXPECT_EQ(frames[i].GetOptionInt(kImageOptionFrameDelayMs), kFrames[i].delayMs);
        EXPECT_TRUE(PixelNear(frames[i], kWidth / 4, kHeight / 4, kFrames[i].colour, 12));
    }
}

TEST_F(AvifSequence, ItsFirstFrameBecomesAJpegWithAWarning)
{
    Run(SaveAs::Jpeg);
    ASSERT_TRUE(record.Written("clip.avif")) << record.Messages().front();
    ASSERT_FALSE(record.warnings.empty());
    EXPECT_TRUE(record.warnings.front().Contains("only its first image was kept"))
        << record.warnings.front();
    wxImage copy(wxFileName(out, "clip.jpg").GetFullPath());
    ASSERT_TRUE(copy.IsOk());
    EXPECT_EQ(copy.GetSize(), wxSize(kWidth / 2, kHeight / 2));
    EXPECT_TRUE(PixelNear(copy, kWidth / 4, kHeight / 4, kFrames[0].colour, 12));
}

// Several frames go where several images go, though each has 10 bits: into
// a format of one image, the first, at 8 bits, with the warning.
TEST_F(AvifSequence, A10BitSequenceIntoPngIsItsFirstFrameWithAWarning)
{
    const wxString path = wxFileName(in, "clip.avif").GetFullPath();
    MakeSequence(dir, path, 10);
    Run(SaveAs::Png);
    ASSERT_TRUE(record.Written("clip.avif")) << record.Messages().front();
    ASSERT_FALSE(record.warnings.empty());
    EXPECT_TRUE(record.warnings.front().Contains("only its first image was kept"))
        << record.warnings.front();
    wxImage copy(wxFileName(out, "clip.png").GetFullPath());
    ASSERT_TRUE(copy.IsOk());
    EXPECT_TRUE(PixelNear(copy, kWidth / 4, kHeight / 4, kFrames[0].colour, 12));
}

// What a sequence's header may claim: checked before any frame is decoded.
struct Claim {
    const char* name;
    const char* box;
    size_t offset;  // within the box's contents
    std::uint32_t value;
    size_t bytes;
    const char* reason;
};

const Claim kClaims[] = {
    // stsz: version and flags, sample size, then the count.
    {"TooManyFrames", "stsz", 8, 70000, 4,
     "it claims 70000 frames, more than the 65536 a sequence may have"},
    // stsd: version and flags, the entry count, then the first sample
    // entry, its width and height 32 bytes in.
    {"FramesTooLarge", "stsd", 40, 60000u << 16 | 60000u, 4,
     "its header claims 60000 x 60000 pixels, more than the"},
};

void PrintTo(const Claim& claim, std::ostream* os)
{
    *os << claim.name;
}

class AvifSequenceClaim : public AvifSequence, public testing::WithParamInterface<Claim> {};

TEST_P(AvifSequenceClaim, IsRefusedWithTheReason)
{
    const Claim& claim = GetParam();
    const wxString path = wxFileName(in, "clip.avif").GetFullPath();
    Bytes bytes;
    wxString reason;
    ASSERT_TRUE(ReadFileBytes(path, bytes, reason));
    Patch(bytes, claim.box, claim.offset, claim.value, claim.bytes);
    WriteBytes(path, std::string(bytes.begin(), bytes.end()));
    Run(SaveAs::WebP);
    ASSERT_EQ(record.problems.size(), 1u);
    EXPECT_TRUE(record.problems.front().Contains(claim.reason)) << record.problems.front();
}

INSTANTIATE_TEST_SUITE_P(Headers, AvifSequenceClaim, testing::ValuesIn(kClaims),
                         [](const testing::TestParamInfo<Claim>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
