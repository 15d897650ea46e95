#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

#include <exiv2/exiv2.hpp>
#include <wx/filename.h>

#include "batch/run/batch_run.h"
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

void SetOrientation(const wxString& path, uint16_t orientation)
{
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(std::string(path.utf8_str()));
    image->readMetadata();
    Exiv2::ExifData exif = image->exifData();
    exif["Exif.Image.Orientation"] = orientation;
    image->setExifData(exif);
    image->writeMetadata();
}

struct PadCase {
    const char* what;
    const char* name;
    wxSize stored;
    int orientation;  // as the EXIF tag says; 1 is upright
    wxSize target;
    bool onlyShrink;
    const char* background;  // "#RRGGBB" chosen, or nullptr for the format's rule
    wxRect picture;          // where the whole upright picture lies in the copy
    Rgb border;
    bool transparentBorder;
};

// Each copy is exactly the size asked for, the whole picture fitted in its
// middle and the rest the background: transparent where the format has
// alpha, white elsewhere, or the colour chosen.
TEST(PadRun, FitsInsideAndPadsAroundTheCentre)
{
    const PadCase cases[] = {
        {"landscape into a square", "landscape.png", {400, 300}, 1, {80, 80}, false, nullptr,
         {0, 10, 80, 60}, {255, 255, 255}, true},
        {"portrait into a square", "portrait.png", {300, 400}, 1, {80, 80}, false, nullptr,
         {10, 0, 60, 80}, {255, 255, 255}, true},
        {"stored sideways, turned first", "sideways.jpg", {400, 300}, 6, {80, 80}, false,
         nullptr, {10, 0, 60, 80}, {255, 255, 255}, false},
        {"landscape into a wide band", "band.jpg", {400, 300}, 1, {120, 40}, false, nullptr,
         {33, 0, 53, 40}, {255, 255, 255}, false},
        {"a colour chosen", "red.png", {400, 300}, 1, {80, 80}, false, "#FF0000",
         {0, 10, 80, 60}, {255, 0, 0}, false},
        {"only shrink pads without enlarging", "small.png", {40, 30}, 1, {80, 80}, true,
         "#000000", {20, 25, 40, 30}, {0, 0, 0}, false},
    };
    for (const PadCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const wxString in = dir.MakeSubdir("in");
        const wxString out = dir.MakeSubdir("out");
        const wxString source = wxFileName(in, c.name).GetFullPath();
        const bool jpeg = wxString(c.name).EndsWith(".jpg");
        WriteTestImage(source, c.stored.x, c.stored.y, jpeg ? wxBITMAP_TYPE_JPEG : wxBITMAP_TYPE_PNG);
        // The reference starts from the pixels as stored (JPEG's loss included).
        wxImage upright(source);
        ASSERT_TRUE(upright.IsOk());
        if (c.orientation == 6) {
            SetOrientation(source, 6);
            upright = upright.Rotate90(true);
        }

        BatchRequest request;
        request.source = in;
        request.destination = out;
        request.width = c.target.x;
        request.height = c.target.y;
        request.fit = Fit::Pad;
        request.onlyShrink = c.onlyShrink;
        if (c.background) {
            request.background.chosen = true;
            const unsigned long value = std::strtoul(c.background + 1, nullptr, 16);
            request.background.colour = {static_cast<unsigned char>(value >> 16),
                                         static_cast<unsigned char>(value >> 8),
                                         static_cast<unsigned char>(value)};
        }
        RunRecord run;
        EXPECT_EQ(RunBatch(request, run).written, 1u);
        EXPECT_TRUE(run.problems.empty());

        const wxImage copy(wxFileName(out, c.name).GetFullPath());
        ASSERT_TRUE(copy.IsOk());
        ASSERT_EQ(copy.GetSize(), c.target);
        const int tolerance = jpeg ? 8 : 0;
        for (const wxPoint corner : {wxPoint(0, 0), wxPoint(c.target.x - 1, c.target.y - 1)}) {
            EXPECT_EQ(copy.HasAlpha() ? copy.GetAlpha(corner.x, corner.y) : 255,
                      c.transparentBorder ? 0 : 255);
            if (!c.transparentBorder)
                EXPECT_TRUE(PixelNear(copy, corner.x, corner.y, c.border, tolerance));
        }
        const wxImage reference =
            upright.Scale(c.picture.width, c.picture.height, wxIMAGE_QUALITY_HIGH);
        const double centred = MeanDifference(copy.GetSubImage(c.picture), reference);
        EXPECT_LT(centred, jpeg ? 4.5 : 1.0);
        // The same comparison tells a picture set off the centre apart.
        wxRect shifted = c.picture;
        shifted.Offset(c.picture.x > 0 ? -c.picture.x : 0, c.picture.y > 0 ? -c.picture.y : 0);
        const double offCentre = MeanDifference(copy.GetSubImage(shifted), reference);
        EXPECT_GT(offCentre, 7.5);
        if (copy.HasAlpha())
            EXPECT_EQ(copy.GetAlpha(c.picture.x + c.picture.width / 2,
                                    c.picture.y + c.picture.height / 2),
                      255);
    }
}

}  // namespace
