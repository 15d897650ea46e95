#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <wx/filename.h>

#include "batch/formats/bitmap_types.h"
#include "batch/formats/writing_handler.h"
#include "batch/headers/decoded_size_check.h"
#include "batch/pipeline/rescale_bytes.h"
#include "batch/run/file_bytes.h"

namespace {

Bytes Regression(const char* name)
{
    Bytes file;
    wxString reason;
    EXPECT_TRUE(ReadFileBytes(wxFileName(FUZZ_REGRESSIONS_DIR, name).GetFullPath(), file, reason))
        << reason;
    return file;
}

#ifndef _WIN32
// The largest this process has been, in MiB, as POSIX tells it.
long PeakMib()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}
#endif

// Every way a HEIC picture is written: on its deep samples (HEIC, PNG,
// TIFF) and through 8 bits (JPEG).
const char* const kOutputs[] = {"out.heic", "out.png", "out.tif", "out.jpg"};

RescaleSettings Halving()
{
    RescaleSettings settings;
    settings.size = {50, 50, SizeMode::Percentage};
    return settings;
}

}  // namespace

TEST(DecodedSize, IsHeldToTheSizeTheHeaderClaims)
{
    ImageHeader header;
    header.images = {{61, 47}, {10, 10}};
    struct Case {
        PixelSize decoded;
        bool accepted;
    };
    const Case cases[] = {
        {{61, 47}, true},       // as claimed
        {{47, 61}, true},       // turned by its container
        {{16, 12}, true},       // decoded at a reduced size
        {{0, 0}, false},        // no pixels
        {{61, 0}, false},
        {{62, 47}, false},      // one column more than claimed
        {{12032, 15616}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.decoded.width << "x" << c.decoded.height);
        EXPECT_EQ(FindDecodedSizeProblem(header, c.decoded).empty(), c.accepted);
    }
    // Without a claim, the limit on any image still holds.
    EXPECT_TRUE(FindDecodedSizeProblem({}, {16384, 16384}).empty());
    EXPECT_FALSE(FindDecodedSizeProblem({}, {16384, 16385}).empty());
}

// A 10-bit HEIC that libheif decodes to 0 x 0 pixels: the deep resampler
// wrote before its first row.
TEST(DecodedSize, AHeicThatDecodesToNoPixelsIsSkippedWithItsReason)
{
    if (!wxImage::FindHandler(kBitmapTypeHeif))
        GTEST_SKIP() << "this build reads no HEIC";
    const Bytes file = Regression("heic10-decodes-to-0x0.heic");
    for (const char* output : kOutputs) {
        SCOPED_TRACE(output);
        const wxImageHandler* writer = FindWritingHandler(output);
        ASSERT_NE(writer, nullptr);
        RescaledBytes result;
        EXPECT_EQ(RescaleBytes(file, writer->GetType(), Halving(), result),
                  FileOutcome::Skipped);
        EXPECT_NE(result.reason.Find("0 x 0"), wxNOT_FOUND) << result.reason;
    }
}

// 974 bytes whose container claims 61 x 47 pixels and whose HEVC stream
// codes 12032 x 15616 (3.3 GB once decoded): refused by libheif before it
// allocates the picture.
TEST(DecodedSize, AHeicCodedFarLargerThanItsHeaderIsRefusedBeforeItsPixelsAreMade)
{
    if (!wxImage::FindHandler(kBitmapTypeHeif))
        GTEST_SKIP() << "this build reads no HEIC";
    const Bytes file = Regression("heic-decodes-far-larger-than-its-header.heic");
    for (const char* output : kOutputs) {
        SCOPED_TRACE(output);
        const wxImageHandler* writer = FindWritingHandler(output);
        ASSERT_NE(writer, nullptr);
        RescaledBytes result;
        EXPECT_EQ(RescaleBytes(file, writer->GetType(), Halving(), result),
                  FileOutcome::Skipped);
        EXPECT_NE(result.reason.Find("61 x 47"), wxNOT_FOUND) << result.reason;
    }
#ifndef _WIN32
    // Its pixels alone would take 540 MiB at 8 bits.
    EXPECT_LT(PeakMib(), 400);
#endif
}
