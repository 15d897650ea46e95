#include <gtest/gtest.h>

#include <wx/filename.h>

#include "batch/formats/bitmap_types.h"
#include "batch/pipeline/rescale_bytes.h"
#include "batch/run/batch_run.h"
#include "batch/run/file_bytes.h"
#include "batch/run/request_check.h"
#include "tests/support/run_record.h"
#include "tests/support/test_images.h"

namespace {

const char* const kPhoto = "/usr/share/backgrounds/mate/nature/Dune.jpg";

Bytes ReadPhoto()
{
    Bytes bytes;
    wxString reason;
    EXPECT_TRUE(ReadFileBytes(kPhoto, bytes, reason)) << reason;
    return bytes;
}

// Half the photo's size, at most `maxBytes` long, or (0) at `quality`.
RescaledBytes Halved(const Bytes& photo, wxBitmapType type, long long maxBytes, int quality = 0)
{
    RescaleSettings settings;
    settings.size = {50, 50, SizeMode::Percentage};
    settings.maxBytes = maxBytes;
    settings.quality = quality;
    // The pictures the search's steps were measured on.
    settings.resampling.kernel = ResamplingKernel::Area;
    RescaledBytes result;
    EXPECT_EQ(RescaleBytes(photo, type, settings, result), FileOutcome::Written) << result.reason;
    return result;
}

struct LimitCase {
    const char* what;
    wxBitmapType type;
    long long maxBytes;
};

// A real photo held to a limit well below its usual size: the file is within
// it and not much smaller (the quality scale has fine enough steps), and two
// steps up the scale would not have fitted, so the quality is at most one
// step below the best that fits.
TEST(MaxSize, EachLossyFormatFitsAtTheHighestQualityWithinOneStep)
{
    const LimitCase cases[] = {
        {"JPEG", wxBITMAP_TYPE_JPEG, 60000},
#if TOSKAVEL_WEBP
        {"WebP", kBitmapTypeWebp, 40000},
#endif
#if TOSKAVEL_AVIF
        {"AVIF", kBitmapTypeAvif, 30000},
#endif
#if TOSKAVEL_JXL
        {"JPEG XL", kBitmapTypeJxl, 40000},
#endif
    };
    const Bytes photo = ReadPhoto();
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.what);
        const RescaledBytes limited = Halved(photo, c.type, c.maxBytes);
        const long long size = static_cast<long long>(limited.encoded.size());
        EXPECT_LE(size, c.maxBytes);
        EXPECT_GE(size, c.maxBytes * 8 / 10);
        EXPECT_TRUE(limited.warnings.empty());
        EXPECT_LE(limited.encodes, 5);
        ASSERT_GT(limited.quality, 0);
        // The same quality asked for gives the same file; two steps up, too large.
        EXPECT_EQ(Halved(photo, c.type, 0, limited.quality).encoded.size(), limited.encoded.size());
        if (limited.quality <= 98) {
            EXPECT_GT(static_cast<long long>(
                          Halved(photo, c.type, 0, limited.quality + 2).encoded.size()),
                      c.maxBytes);
        }
    }
}

TEST(MaxSize, AFileThatCannotFitIsWrittenAsSmallAsItCanBeWithAWarning)
{
    const Bytes photo = ReadPhoto();
    const RescaledBytes limited = Halved(photo, wxBITMAP_TYPE_JPEG, 1000);
    EXPECT_EQ(limited.quality, 1);
    EXPECT_EQ(limited.encoded.size(), Halved(photo, wxBITMAP_TYPE_JPEG, 0, 1).encoded.size());
    ASSERT_EQ(limited.warnings.size(), 1u);
    EXPECT_TRUE(limited.warnings[0].Contains("even at the lowest quality, more than the 1 KB"))
        << limited.warnings[0];
}

// A PNG chosen for every copy is refused before the run; in a folder of
// mixed files kept in their formats, a PNG over the limit is written as
// usual with a warning, and the JPEGs are held to it.
TEST(MaxSize, FormatsWithoutAQualityAreRefusedOrWrittenWithAWarning)
{
    TempDir dir;
    const wxString in = dir.MakeSubdir("in");
    const wxString out = dir.MakeSubdir("out");
    BatchRequest request{in, out, 50, 50, SizeMode::Percentage};
    request.maxBytes = 20000;
    request.saveAs = SaveAs::Png;
    EXPECT_EQ(FindRequestProblem(request),
              "PNG files have no quality to lower: their size cannot be limited.");

    request.saveAs = SaveAs::Same;
    EXPECT_EQ(FindRequestProblem(request), "");
    ASSERT_TRUE(wxCopyFile(kPhoto, wxFileName(in, "photo.jpg").GetFullPath()));
    WriteTestImage(wxFileName(in, "large.png").GetFullPath(), 800, 800, wxBITMAP_TYPE_PNG);
    WriteTestImage(wxFileName(in, "small.png").GetFullPath(), 40, 40, wxBITMAP_TYPE_PNG);
    RunRecord run;
    RunBatch(request, run);
    EXPECT_TRUE(run.problems.empty());
    ASSERT_EQ(run.warnings.size(), 1u);
    EXPECT_TRUE(run.warnings[0].Contains("large.png")) << run.warnings[0];
    EXPECT_TRUE(run.warnings[0].Contains("its format has no quality to lower")) << run.warnings[0];
    EXPECT_LE(wxFileName::GetSize(wxFileName(out, "photo.jpg").GetFullPath()), 20000u);
    EXPECT_GT(wxFileName::GetSize(wxFileName(out, "large.png").GetFullPath()), 20000u);
}

}  // namespace
