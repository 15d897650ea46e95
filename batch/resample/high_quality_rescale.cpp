#include "batch/resample/high_quality_rescale.h"

#include <algorithm>
#include <memory>

#include "batch/base/spare_workers.h"
#include "batch/resample/separable_resample.h"
#include "batch/resample/shared_bands.h"

namespace {

void ScaleOption(const wxImage& from, wxImage& to, const wxString& option, int oldLength,
                 int newLength)
{
    // Multiplied before dividing, or the integer ratio would be lost: 10 going from 48 to 16 gives
    // 160 / 48 = 3.
    if (from.HasOption(option))
        to.SetOption(option, from.GetOptionInt(option) * newLength / oldLength);
}

// The pixels of one new image, written by several workers at once (each its
// own rows), which a wxImage's reference count cannot be.
struct TargetPixels {
    unsigned char* rgb;
    unsigned char* alpha;  // null when there is none
    size_t width;
};

// One size in the making: its resampler and the next row to fill.
struct SizeInProgress {
    std::unique_ptr<SeparableResampler> resampler;
    TargetPixels target;
    size_t nextRow = 0;
};

// The toolkit keeps alpha apart from the colours; the resampler takes and
// gives them together.
void Interleave(const unsigned char* rgb, const unsigned char* alpha, size_t width,
                unsigned char* rgba)
{
    for (size_t x = 0; x < width; ++x, rgb += 3, rgba += 4) {
        rgba[0] = rgb[0];
        rgba[1] = rgb[1];
        rgba[2] = rgb[2];
        rgba[3] = alpha[x];
    }
}

void Separate(const unsigned char* rgba, size_t width, unsigned char* rgb, unsigned char* alpha)
{
    for (size_t x = 0; x < width; ++x, rgba += 4, rgb += 3) {
        rgb[0] = rgba[0];
        rgb[1] = rgba[1];
        rgb[2] = rgba[2];
        alpha[x] = rgba[3];
    }
}

void TakeReadyRows(SizeInProgress& size, std::vector<unsigned char>& rgba)
{
    const size_t width = size.target.width;
    while (size.resampler->HasRow()) {
        const size_t row = size.nextRow++;
        unsigned char* rgb = size.target.rgb + 3 * width * row;
        if (size.target.alpha) {
            size.resampler->TakeRow(rgba.data());
            Separate(rgba.data(), width, rgb, size.target.alpha + width * row);
        } else {
            size.resampler->TakeRow(rgb);
        }
    }
}

// The rows of `band` of each size in `made`, in one pass over the old rows
// they are made of.
void MakeBand(const wxImage& image, std::vector<SizeInProgress>& made, size_t widest)
{
    const bool alpha = image.HasAlpha();
    const size_t width = static_cast<size_t>(image.GetWidth());
    std::vector<unsigned char> rgba(alpha ? 4 * width : 0);
    std::vector<unsigned char> taken(alpha ? 4 * widest : 0);
    long first = image.GetHeight(), end = 0;
    for (const SizeInProgress& size : made) {
        if (size.resampler->FirstOldRow() == size.resampler->EndOldRow())
            continue;  // none of its rows are in the band
        first = std::min(first, size.resampler->FirstOldRow());
        end = std::max(end, size.resampler->EndOldRow());
    }
    for (size_t y = static_cast<size_t>(first); y < static_cast<size_t>(end); ++y) {
        const unsigned char* row = image.GetData() + 3 * width * y;
        if (alpha) {
            Interleave(row, image.GetAlpha() + width * y, width, rgba.data());
            row = rgba.data();
        }
        for (SizeInProgress& size : made) {
            if (static_cast<long>(y) < size.resampler->FirstOldRow() ||
                static_cast<long>(y) >= size.resampler->EndOldRow())
                continue;
            size.resampler->Add(row);
            // Its rows made before the next old row comes (which may take
            // the place of one they need).
            TakeReadyRows(size, taken);
        }
    }
}

}  // namespace

wxImage RescaledHighQuality(const wxImage& image, PixelSize size, const Resampling& resampling,
                            DecodeScale decoded)
{
    return RescaledHighQualityToSizes(image, {size}, resampling, decoded).front();
}

std::vector<wxImage> RescaledHighQualityToSizes(const wxImage& image,
                                                const std::vector<PixelSize>& sizes,
                                                const Resampling& resampling, DecodeScale decoded)
{
    if (sizes.empty())
        return {};
    const bool alpha = image.HasAlpha();
    const PixelSize from{image.GetWidth(), image.GetHeight()};
    std::vector<wxImage> targets(sizes.size());
    std::vector<TargetPixels> pixels;
    size_t widest = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
        targets[i].Create(static_cast<int>(sizes[i].width), static_cast<int>(sizes[i].height),
                          false);
        if (alpha)
            targets[i].SetAlpha();
        pixels.push_back({targets[i].GetData(), alpha ? targets[i].GetAlpha() : nullptr,
                          static_cast<size_t>(sizes[i].width)});
        widest = std::max(widest, static_cast<size_t>(sizes[i].width));
    }
    // Split by the tallest size: all sizes are made in one pass over the
    // old rows, each band of the picture by one worker.
    const PixelSize tallest = *std::max_element(
        sizes.begin(), sizes.end(),
        [](PixelSize a, PixelSize b) { return a.height < b.height; });
    const std::vector<NewRows> bands = BandsForSpareWorkers(from, tallest);
    const size_t tallestRows = static_cast<size_t>(tallest.height);
    ShareWithSpareWorkers(bands.size(), [&](size_t band) {
        std::vector<SizeInProgress> made(sizes.size());
        for (size_t i = 0; i < sizes.size(); ++i) {
            const size_t height = static_cast<size_t>(sizes[i].height);
            const NewRows rows{bands[band].first * height / tallestRows,
                               bands[band].end * height / tallestRows};
            made[i].resampler = std::make_unique<SeparableResampler>(
                from, sizes[i], alpha ? 4 : 3, alpha, resampling, decoded, rows);
            made[i].target = pixels[i];
            made[i].nextRow = rows.first;
        }
        MakeBand(image, made, widest);
    });
    std::vector<wxImage> results;
    for (wxImage& result : targets) {
        if (image.HasMask())
            result.SetMaskColour(image.GetMaskRed(), image.GetMaskGreen(), image.GetMaskBlue());
        // What the toolkit's Scale() carries over besides the pixels.
        ScaleOption(image, result, wxIMAGE_OPTION_CUR_HOTSPOT_X, image.GetWidth(),
                    result.GetWidth());
        ScaleOption(image, result, wxIMAGE_OPTION_CUR_HOTSPOT_Y, image.GetHeight(),
                    result.GetHeight());
        results.push_back(result);
    }
    return results;
}
