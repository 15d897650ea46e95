/*
 * Runs the batch twice over one generated picture, first to a plain JPEG and then with the case's
 * progressive and size settings, and compares the two copies. The plain copy must come first: its
 * size sets the second run's limit and its pixels are the reference. Both runs share one request,
 * altered in between, and one run record.
 */
#include <cstring>

#include <gtest/gtest.h>

#include <wx/filename.h>

#include "batch/run/batch_run.h"
#include "tests/support/jpeg_scans.h"
#include "tests/support/run_record.h"
#include "tests/support/test_images.h"

namespace {

struct ProgressiveCase {
    const char* what;
    const char* source;
    SaveAs format;
    double limitShare;  // of the one-scan copy's size, for a size limit; 0: none
    bool progressive;
};

// Progressive only when asked for; the scans hold the very coefficients of
// the one-scan copy, so the pixels are the same. Within a size limit the
// copies the search tries are progressive too.
TEST(ProgressiveJpeg, AskedForItIsWrittenInSeveralScansWithTheSamePixels)
{
    const ProgressiveCase cases[] = {
        {"a JPEG, by default", "photo.jpg", SaveAs::Same, 0, false},
        {"a JPEG", "photo.jpg", SaveAs::Same, 0, true},
        {"a PNG made a JPEG", "chart.png", SaveAs::Jpeg, 0, true},
        {"within a size limit", "photo.jpg", SaveAs::Same, 0.6, true},
    };
    for (const ProgressiveCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const wxString in = dir.MakeSubdir("in");
        const wxString baseline = dir.MakeSubdir("baseline");
        const wxString out = dir.MakeSubdir("out");
        const wxString name(c.source);
        WriteTestImage(wxFileName(in, name).GetFullPath(), 160, 120,
                       name.EndsWith(".jpg") ? wxBITMAP_TYPE_JPEG : wxBITMAP_TYPE_PNG);
        // `progressive` and `maxBytes` are left at their defaults here, which makes this copy the
        // one-scan reference.
        BatchRequest request{in, baseline, 80, 60};
        request.saveAs = c.format;
        RunRecord run;
        ASSERT_EQ(RunBatch(request, run).written, 1u);
        // The copy ends in .jpg whatever the source was: chart.png becomes chart.jpg.
        const wxString copy = wxFileName(out, name.BeforeLast('.') + ".jpg").GetFullPath();
        const wxString plain = wxFileName(baseline, name.BeforeLast('.') + ".jpg").GetFullPath();
        // With a share of 0.6 a plain copy of 2000 bytes gives a limit of 1200; a share of 0 gives
        // 0, which stands for no limit.
        const long long limit =
            static_cast<long long>(wxFileName(plain).GetSize().ToDouble() * c.limitShare);
        request.destination = out;
        request.progressive = c.progressive;
        request.maxBytes = limit;
        ASSERT_EQ(RunBatch(request, run).written, 1u);
        EXPECT_TRUE(run.problems.empty());

        EXPECT_FALSE(JpegHasMultipleScans(plain));
        EXPECT_EQ(JpegHasMultipleScans(copy), c.progressive);
        const wxImage progressiveImage(copy), baselineImage(plain);
        ASSERT_TRUE(progressiveImage.IsOk());
        ASSERT_EQ(progressiveImage.GetSize(), wxSize(80, 60));
        // A limited copy may be compressed harder than the plain one, so its size is checked and
        // its pixels are not. Otherwise all 14400 bytes (80 x 60 x 3) must match.
        if (limit > 0)
            EXPECT_LE(wxFileName(copy).GetSize(), limit);
        else
            EXPECT_EQ(0, std::memcmp(progressiveImage.GetData(), baselineImage.GetData(), 80 * 60 * 3));
    }
}

}  // namespace
