#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

#include <wx/filename.h>

#include "batch/resample/high_quality_rescale.h"
#include "batch/run/batch_run.h"
#include "tests/support/external_tools.h"
#include "tests/support/run_record.h"
#include "tests/support/test_images.h"

namespace {

// The mean difference of two images of one size, over every channel, 0 to
// 255, seen at a quarter of their size: where things are, not the fine
// stripes a JPEG copy blurs.
double MeanDifference(const wxImage& a, const wxImage& b)
{
    const int width = a.GetWidth() / 4, height = a.GetHeight() / 4;
    const wxImage smallA = a.Scale(width, height, wxIMAGE_QUALITY_BOX_AVERAGE);
    const wxImage smallB = b.Scale(width, height, wxIMAGE_QUALITY_BOX_AVERAGE);
    const unsigned char* p = smallA.GetData();
    const unsigned char* q = smallB.GetData();
    const size_t n = static_cast<size_t>(width) * height * 3;
    double sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += std::abs(p[i] - q[i]);
    return sum / n;
}

struct FillCase {
    const char* what;
    const char* name;
    wxSize stored;
    int orientation;  // as the EXIF tag says; 1 is upright
    wxSize target;
    bool onlyShrink;
    wxRect kept;  // the part of the upright picture that must be seen
};

// Each copy is exactly the size asked for and shows the middle of the
// picture as it is seen: the reference is cut and scaled by the toolkit.
TEST(FillRun, CoversTheSizeAndKeepsTheCentre)
{
    SKIP_WITHOUT_EXTERNAL_TOOLS();
    const FillCase cases[] = {
        {"landscape into a square", "landscape.png", {400, 300}, 1, {80, 80}, false,
         {50, 0, 300, 300}},
        {"portrait into a square", "portrait.png", {300, 400}, 1, {80, 80}, false,
         {0, 50, 300, 300}},
        {"stored sideways, turned first", "sideways.jpg", {400, 300}, 6, {80, 80}, false,
         {0, 50, 300, 300}},
        {"landscape into a wide band", "band.png", {400, 300}, 1, {120, 40}, false,
         {0, 83, 400, 133}},
        {"sideways into a wide band", "sideband.jpg", {400, 300}, 6, {120, 40}, false,
         {0, 150, 300, 100}},
        {"only shrink cuts without scaling", "cut.png", {400, 300}, 1, {800, 200}, true,
         {0, 50, 400, 200}},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const wxString in = dir.MakeSubdir("in");
        const wxString out = dir.MakeSubdir("out");
        const wxString source = wxFileName(in, c.name).GetFullPath();
        const wxBitmapType type =
            wxString(c.name).EndsWith(".jpg") ? wxBITMAP_TYPE_JPEG : wxBITMAP_TYPE_PNG;
        WriteTestImage(source, c.stored.x, c.stored.y, type);
        // The reference starts from the pixels as stored (JPEG's loss included).
        wxImage upright(source);
        ASSERT_TRUE(upright.IsOk());
        if (c.orientation == 6) {
            RunExiftool({"-q", "-overwrite_original", "-n", "-Orientation=6", source});
            upright = upright.Rotate90(true);
        }

        BatchRequest request;
        request.source = in;
        request.destination = out;
        request.width = c.target.x;
        request.height = c.target.y;
        request.fit = Fit::Fill;
        request.onlyShrink = c.onlyShrink;
        RunRecord run;
        RunBatch(request, run);
        EXPECT_TRUE(run.problems.empty());

        const wxImage copy(wxFileName(out, c.name).GetFullPath());
        ASSERT_TRUE(copy.IsOk());
        const wxSize expected = c.onlyShrink ? c.kept.GetSize() : c.target;
        ASSERT_EQ(copy.GetSize(), expected);
        const wxImage reference = RescaledHighQuality(
            upright.GetSubImage(c.kept), {expected.x, expected.y}, {});
        // A JPEG copy adds its own loss.
        EXPECT_LT(MeanDifference(copy, reference), type == wxBITMAP_TYPE_JPEG ? 4.5 : 0.5);
        // The same comparison tells a cut 10% off the centre apart.
        wxRect shifted = c.kept;
        if (c.kept.width < upright.GetWidth())
            shifted.Offset(upright.GetWidth() / 10, 0);
        else
            shifted.Offset(0, upright.GetHeight() / 10);
        const wxImage offCentre =
            upright.GetSubImage(shifted).Scale(expected.x, expected.y, wxIMAGE_QUALITY_HIGH);
        EXPECT_GT(MeanDifference(copy, offCentre), 7.5);
    }
}

}  // namespace
