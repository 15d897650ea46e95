/*
 * Rescales one photo with each named kernel at 37%, 10% and 150% and compares what the different
 * routes give. The 8-bit PNG through `RescaleBytes` sets the expected pixels. The same picture as
 * a 16-bit PPM, and for the shrinking sizes the PNG planned and then rescaled in bands, must come
 * within one level of them. Results are compared after decoding, so the encoders' bytes play no
 * part.
 */
#include <algorithm>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include <wx/mstream.h>

#include "batch/base/byte_file.h"
#include "batch/pipeline/image_encoding.h"
#include "batch/pipeline/rescale_bytes.h"
#include "batch/pipeline/streamed_rescale.h"
#include "tests/support/resampling_figures.h"

// One picture through the whole-image path, band by band and on 16-bit
// samples gives the same pixels, whatever the kernel.

namespace {

// A 16-bit PPM of the picture, each sample widened exactly (times 257).
Bytes WidePpm(const wxImage& image)
{
    const std::string header =
        "P6\n" + std::to_string(image.GetWidth()) + " " + std::to_string(image.GetHeight()) +
        "\n65535\n";
    Bytes bytes(header.begin(), header.end());
    const unsigned char* rgb = image.GetData();
    for (size_t i = 0; i < 3 * size_t(image.GetWidth()) * image.GetHeight(); ++i) {
        bytes.push_back(rgb[i]);  // big-endian: v * 257 is v, v
        bytes.push_back(rgb[i]);
    }
    return bytes;
}

// The 16-bit PPM's samples narrowed to 8 bits, rounded; empty when it is
// not one.
wxImage NarrowedPpm(const Bytes& bytes)
{
    // The first 32 bytes are enough for the header and give `sscanf` a short, terminated text
    // instead of the whole file.
    const std::string text(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), 32));
    int width = 0, height = 0, top = 0, read = 0;
    if (std::sscanf(text.c_str(), "P6 %d %d %d%n", &width, &height, &top, &read) != 3 ||
        top != 65535)
        return {};
    // `%n` counts up to the end of the largest value; the single newline after it still belongs to
    // the header, hence the extra 1.
    const size_t start = static_cast<size_t>(read) + 1;
    // Too few samples give an invalid image, which `LargestDifference` turns into a failure rather
    // than a read past the end.
    if (bytes.size() < start + 6 * size_t(width) * height)
        return {};
    wxImage image(width, height, false);
    for (size_t i = 0; i < 3 * size_t(width) * height; ++i) {
        const unsigned value = bytes[start + 2 * i] << 8 | bytes[start + 2 * i + 1];
        // Adding 128, half of 257, rounds to the nearest level: 25700 gives 100 exactly, 25828
        // still gives 100 and 25829 gives 101.
        image.GetData()[i] = static_cast<unsigned char>((value + 128) / 257);
    }
    return image;
}

wxImage Decoded(const Bytes& bytes)
{
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    return wxImage(stream);
}

// Two bytes differ by at most 255, so 256 for an undecoded picture or another size fails whatever
// limit the caller sets. Alpha is not compared.
int LargestDifference(const wxImage& a, const wxImage& b)
{
    if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize())
        return 256;
    int largest = 0;
    for (size_t i = 0; i < 3 * size_t(a.GetWidth()) * a.GetHeight(); ++i)
        largest = std::max(largest, std::abs(a.GetData()[i] - b.GetData()[i]));
    return largest;
}

}  // namespace

TEST(ResamplingPaths, WholeBandByBandAndDeepGiveTheSamePixels)
{
    const Picture photo = TestPhotoPart();
    ASSERT_FALSE(photo.values.empty()) << kTestPhoto;
    const wxImage picture = ToImage(photo);
    Bytes png;
    wxString reason;
    ASSERT_TRUE(EncodeImages({picture}, wxBITMAP_TYPE_PNG, png, reason)) << reason;
    const Bytes ppm = WidePpm(picture);
    for (const KernelName& row : KernelNames())
        for (long percent : {37L, 10L, 150L}) {
            SCOPED_TRACE(testing::Message() << row.name << " at " << percent << "%");
            RescaleSettings settings;
            settings.size = {percent, percent, SizeMode::Percentage};
            settings.resampling.kernel = row.kernel;
            RescaledBytes whole;
            ASSERT_EQ(RescaleBytes(png, wxBITMAP_TYPE_PNG, settings, whole), FileOutcome::Written)
                << whole.reason;
            const wxImage expected = Decoded(whole.encoded);

            RescaledBytes deep;
            ASSERT_EQ(RescaleBytes(ppm, wxBITMAP_TYPE_PNM, settings, deep), FileOutcome::Written)
                << deep.reason;
            // One level is allowed because the deep copy is rounded to 16 bits and then again to
            // 8, while the expected one is rounded to 8 bits directly.
            EXPECT_LE(LargestDifference(NarrowedPpm(deep.encoded), expected), 1) << "deep";

            // Bands take shrinking only.
            if (percent > 100)
                continue;
            // The 0 sets no smallest area for streaming, so the picture goes through the bands
            // however small it is.
            MemoryByteFile in(png);
            StreamPlan plan;
            ASSERT_EQ(PlanStreamedRescale(in, wxBITMAP_TYPE_PNG, settings, 0, plan, reason),
                      StreamChoice::Streamed)
                << reason;
            MemoryByteFile out;
            std::vector<wxString> warnings;
            ASSERT_EQ(RescaleStreamed(plan, settings, out, warnings, reason), FileOutcome::Written)
                << reason;
            EXPECT_LE(LargestDifference(Decoded(out.TakeContents()), expected), 1) << "bands";
        }
}
