#include <cstdlib>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/image.h>

#include "batch/headers/image_header.h"
#include "batch/run/file_bytes.h"
#include "tests/support/band_images.h"
#include "tests/support/batch_program.h"

// Sources of more than 2^28 pixels, which the program reads and shrinks a
// band of rows at a time. Made a row at a time too: this test holds none of
// them whole either.

namespace {

// 268,960,000 pixels, just over 2^28.
constexpr long kSide = 16400;

// The largest memory the program may take for any of them, one file at a
// time: bands and encoders, not pictures.
constexpr long kMostKiB = 150 * 1024;

struct HugeFormat {
    const char* name;
    wxBitmapType type;
    bool (*write)(const wxString& path, long width, long height);
};

bool WriteJpeg(const wxString& path, long width, long height)
{
    return WriteBandJpeg(path, width, height, 50);
}

bool WritePng(const wxString& path, long width, long height)
{
    return WriteBandPng(path, width, height);
}

const HugeFormat kFormats[] = {
    {"huge.jpg", wxBITMAP_TYPE_JPEG, WriteJpeg},
    {"huge.png", wxBITMAP_TYPE_PNG, WritePng},
    {"huge.tif", wxBITMAP_TYPE_TIFF, WriteBandTiledTiff},
};

wxString In(const wxString& folder, const wxString& name)
{
    return wxFileName(folder, name).GetFullPath();
}

ClaimedSize SizeOf(const wxString& path, wxBitmapType type)
{
    Bytes bytes;
    wxString reason;
    EXPECT_TRUE(ReadFileBytes(path, bytes, reason)) << path << ": " << reason;
    const ImageHeader header = ReadImageHeader(bytes, type);
    return header.images.empty() ? ClaimedSize{} : header.images[0];
}

// The first `share` of a file's bytes, as a copy cut short in writing.
void CopyCut(const wxString& from, const wxString& to, double share)
{
    Bytes bytes;
    wxString reason;
    ASSERT_TRUE(ReadFileBytes(from, bytes, reason)) << reason;
    bytes.resize(static_cast<size_t>(bytes.size() * share));
    wxFFile file(to, "wb");
    ASSERT_EQ(file.Write(bytes.data(), bytes.size()), bytes.size());
}

}  // namespace

TEST(HugeImages, AreShrunkToExactSizesInBoundedMemoryAndRefusedQuicklyWhenCut)
{
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers' own memory would swamp the bound, and their slowness
    // make this take minutes; the streamed path's code is tried under them
    // on small pictures (StreamedRescale).
    GTEST_SKIP() << "measured in the optimised build only";
#endif
    TempDir dir;
    const wxString in = dir.MakeSubdir("in");
    const wxString cut = dir.MakeSubdir("cut");
    for (const HugeFormat& format : kFormats) {
        ASSERT_TRUE(format.write(In(in, format.name), kSide, kSide)) << format.name;
        CopyCut(In(in, format.name), In(cut, format.name), 0.125);
    }

    for (const long percent : {10L, 50L}) {
        SCOPED_TRACE(percent);
        const wxString out = dir.MakeSubdir(wxString::Format("out%ld", percent));
        const wxString number = wxString::Format("%ld", percent);
        const ProgramOutcome outcome = RunBatchProgram(
            {"--threads", "1", "--percent", "--width", number, "--height", number, in, out});
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        const long side = kSide * percent / 100;
        for (const HugeFormat& format : kFormats) {
            SCOPED_TRACE(format.name);
            const ClaimedSize size = SizeOf(In(out, format.name), format.type);
            EXPECT_EQ(size.width, side);
            EXPECT_EQ(size.height, side);
        }
        if (percent != 10)
            continue;
        // The ramps of red across and green down come through; the texture
        // in blue averages out.
        for (const HugeFormat& format : kFormats) {
            SCOPED_TRACE(format.name);
            wxImage image(In(out, format.name));
            ASSERT_TRUE(image.IsOk());
            // JPEG's loss at quality 50 takes a few levels more.
            const int tolerance = format.type == wxBITMAP_TYPE_JPEG ? 6 : 2;
            for (const long at : {side / 10, side / 2, side - side / 10}) {
                const Rgb expected = BandPatternAt(at * 10 + 5, (side - at) * 10 + 5, kSide, kSide);
                EXPECT_NEAR(image.GetRed(at, side - at), expected.r, tolerance) << at;
                EXPECT_NEAR(image.GetGreen(at, side - at), expected.g, tolerance) << at;
            }
        }
    }

    rusage usage{};
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
    EXPECT_LT(usage.ru_maxrss, kMostKiB) << "the largest child took " << usage.ru_maxrss << " KiB";

    // Cut to an eighth: each fails where its data ends (or, for a TIFF whose
    // directory was at the end, cannot be read at all); nothing is written.
    const wxString outCut = dir.MakeSubdir("outcut");
    const ProgramOutcome outcome = RunBatchProgram({"--percent", "--width", "10", "--height",
                                                    "10", cut, outCut});
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    for (const HugeFormat& format : kFormats)
        EXPECT_TRUE(outcome.err.Contains(format.name)) << outcome.err;
    EXPECT_TRUE(outcome.err.Contains("ends long before")) << outcome.err;
    wxArrayString written;
    wxDir::GetAllFiles(outCut, &written, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
    EXPECT_TRUE(written.empty());
}
