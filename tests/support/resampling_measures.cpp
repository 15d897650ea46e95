/*
 * Draws test pictures as doubles, converts them to and from 8-bit images and encoded bytes,
 * computes reference copies and measures what a copy has kept or gained. A reference is made in
 * two steps: a list of weights for each side, then Separable applies them across and down. Samples
 * may leave 0 to 255 until ToImage or Clamped brings them back. The functions keep no state, and
 * the comparisons of two pictures expect both to have the same shape.
 */
#include "tests/support/resampling_measures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include <wx/mstream.h>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Every sample starts at 0, which Separable relies on when it adds into the picture.
Picture Blank(int width, int height, int channels)
{
    return {width, height, channels,
            std::vector<double>(static_cast<size_t>(width) * height * channels)};
}

double& Sample(Picture& picture, int x, int y, int c = 0)
{
    return picture.values[(static_cast<size_t>(y) * picture.width + x) * picture.channels + c];
}

// The 0 / 0 at the centre is replaced by its limit, 1.
double Sinc(double x)
{
    return x == 0 ? 1 : std::sin(kPi * x) / (kPi * x);
}

// Negative between 1 and 2: at 1.5 it is -0.212 * 0.637, or -0.135. This is what makes edges
// overshoot.
double Lanczos3(double x)
{
    return std::fabs(x) < 3 ? Sinc(x) * Sinc(x / 3) : 0;
}

// Per new pixel along one side, the weights of the old pixels from `first`.
struct Run {
    int first = 0;
    std::vector<double> weights;
};
using Weights = std::vector<Run>;

// Cuts the zeros off both ends and keeps those within: 0, 0, 0.25, 0.5, 0.25, 0 becomes first = 2
// with three weights. At least one weight is left, even if all are 0.
Run Trimmed(const std::vector<double>& all)
{
    Run run;
    int first = 0, last = static_cast<int>(all.size()) - 1;
    while (first < last && all[first] == 0)
        ++first;
    while (last > first && all[last] == 0)
        --last;
    run.first = first;
    run.weights.assign(all.begin() + first, all.begin() + last + 1);
    return run;
}

Weights LanczosWeights(int oldLength, int newLength)
{
    const double scale = static_cast<double>(oldLength) / newLength;
    // When enlarging, the kernel keeps its width in source pixels; when shrinking from 480 to 178
    // it is stretched by 2.697 and reaches 8.1 source pixels to each side.
    const double width = std::max(1.0, scale);
    Weights runs;
    for (int i = 0; i < newLength; ++i) {
        std::vector<double> all(static_cast<size_t>(oldLength), 0.0);
        const double centre = (i + 0.5) * scale;
        double total = 0;
        for (int j = static_cast<int>(std::floor(centre - 3 * width)) - 1;
             j <= static_cast<int>(std::ceil(centre + 3 * width)) + 1; ++j) {
            const double weight = Lanczos3((j + 0.5 - centre) / width);
            // Adding, not assigning, matters here: several positions outside the picture clamp to
            // the same edge pixel.
            all[std::clamp(j, 0, oldLength - 1)] += weight;
            total += weight;
        }
        // A kernel sampled at whole pixels does not sum to a fixed total; without this division
        // flat areas would change in brightness.
        for (double& weight : all)
            weight /= total;
        runs.push_back(Trimmed(all));
    }
    return runs;
}

Weights AreaWeights(int oldLength, int newLength)
{
    const double scale = static_cast<double>(oldLength) / newLength;
    Weights runs;
    for (int i = 0; i < newLength; ++i) {
        std::vector<double> all(static_cast<size_t>(oldLength), 0.0);
        // The overlap of the new pixel's span with that of old pixel j, over the span. From 480 to
        // 178, new pixel 0 covers 0 to 2.697: old pixels 0 and 1 weigh 0.371 each, pixel 2 weighs
        // 0.258. The outer max turns a gap between the two into 0.
        for (int j = 0; j < oldLength; ++j)
            all[j] = std::max(0.0, std::min((i + 1) * scale, j + 1.0) -
                                       std::max(i * scale, static_cast<double>(j))) /
                     scale;
        runs.push_back(Trimmed(all));
    }
    return runs;
}

// Across, then down.
Picture Separable(const Picture& source, const Weights& across, const Weights& down)
{
    // The weights must have been made for this source's width and height, as their indices are not
    // checked.
    const int width = static_cast<int>(across.size()), height = static_cast<int>(down.size());
    const int channels = source.channels;
    Picture wide = Blank(width, source.height, channels);
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < width; ++x)
            for (size_t k = 0; k < across[x].weights.size(); ++k)
                for (int c = 0; c < channels; ++c)
                    Sample(wide, x, y, c) +=
                        across[x].weights[k] * source.At(across[x].first + int(k), y, c);
    Picture result = Blank(width, height, channels);
    for (int y = 0; y < height; ++y)
        for (size_t k = 0; k < down[y].weights.size(); ++k)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < channels; ++c)
                    Sample(result, x, y, c) +=
                        down[y].weights[k] * wide.At(x, down[y].first + int(k), c);
    return result;
}

// The amplitude of a sinusoid of `frequency` fitted by least squares (with
// a constant) to the samples.
double FittedAmplitude(const std::vector<double>& samples, double frequency)
{
    // Normal equations of v = a sin + b cos + c.
    double m[3][4] = {};
    for (size_t i = 0; i < samples.size(); ++i) {
        const double phase = 2 * kPi * frequency * (static_cast<double>(i) + 0.5);
        const double basis[3] = {std::sin(phase), std::cos(phase), 1.0};
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c)
                m[r][c] += basis[r] * basis[c];
            m[r][3] += basis[r] * samples[i];
        }
    }
    // Gauss-Jordan elimination without row exchanges, so no pivot may vanish: the frequency must
    // lie strictly between 0, where the sine column is zero, and 0.5, where the cosine column is.
    for (int p = 0; p < 3; ++p)
        for (int r = 0; r < 3; ++r)
            if (r != p) {
                const double f = m[r][p] / m[p][p];
                for (int c = 0; c < 4; ++c)
                    m[r][c] -= f * m[p][c];
            }
    // The matrix is now diagonal. Sine and cosine parts of 60 and 80 give 100 whatever the phase,
    // and the constant is dropped, so a shift in brightness does not count.
    const double a = m[0][3] / m[0][0], b = m[1][3] / m[1][1];
    return std::hypot(a, b);
}

}  // namespace

Picture Grating(int width, int height, double cyclesPerPixel, Direction direction)
{
    Picture picture = Blank(width, height, 1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double at = (direction == Direction::Across ? x : y) + 0.5;
            // The values run from 28 to 228, so encoding to 8 bits clips nothing.
            Sample(picture, x, y) =
                kGratingMean + kGratingAmplitude * std::sin(2 * kPi * cyclesPerPixel * at + 1);
        }
    return picture;
}

Picture ZonePlate(int width, int height, double spread)
{
    Picture picture = Blank(width, height, 1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double r2 = (x + 0.5) * (x + 0.5) + (y + 0.5) * (y + 0.5);
            // The phase pi * r2 / spread grows at r / spread cycles per pixel: with a spread of
            // 1414 that is 0.48 at a distance of 679.
            Sample(picture, x, y) = kGratingMean + kGratingAmplitude * std::cos(kPi * r2 / spread);
        }
    return picture;
}

Picture StepEdge(int width, int height, int at, double dark, double light)
{
    Picture picture = Blank(width, height, 1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            Sample(picture, x, y) = x < at ? dark : light;
    return picture;
}

Picture OnePixelLines(int width, int height, int spacing, bool darkOnLight)
{
    Picture picture = Blank(width, height, 1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool line = x % spacing == spacing / 2 || y % spacing == spacing / 2;
            // One comparison covers both polarities: on a line with darkOnLight, or off one
            // without it, the sample is 16.
            Sample(picture, x, y) = line == darkOnLight ? 16 : 240;
        }
    return picture;
}

Picture PhotoPart(const wxImage& photo, int width, int height)
{
    // The photo must be at least this large, or the corner turns negative.
    const int left = (photo.GetWidth() - width) / 2, top = (photo.GetHeight() - height) / 2;
    Picture picture = Blank(width, height, 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Sample(picture, x, y, 0) = photo.GetRed(left + x, top + y);
            Sample(picture, x, y, 1) = photo.GetGreen(left + x, top + y);
            Sample(picture, x, y, 2) = photo.GetBlue(left + x, top + y);
        }
    return picture;
}

wxImage ToImage(const Picture& picture)
{
    // The buffer is left unset because the loop writes every byte of it.
    wxImage image(picture.width, picture.height, false);
    unsigned char* rgb = image.GetData();
    // Clamping comes before the cast, which would turn 300 into 44; a grey sample is written three
    // times.
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            for (int c = 0; c < 3; ++c)
                *rgb++ = static_cast<unsigned char>(std::lround(
                    std::clamp(picture.At(x, y, picture.channels == 3 ? c : 0), 0.0, 255.0)));
    return image;
}

Picture FromImage(const wxImage& image, int channels)
{
    Picture picture = Blank(image.GetWidth(), image.GetHeight(), channels);
    const unsigned char* rgb = image.GetData();
    for (size_t i = 0; i < static_cast<size_t>(image.GetWidth()) * image.GetHeight(); ++i, rgb += 3)
        for (int c = 0; c < channels; ++c)
            picture.values[i * channels + c] = rgb[channels == 3 ? c : 1];
    return picture;
}

Bytes EncodedPng(const wxImage& image)
{
    wxMemoryOutputStream stream;
    image.SaveFile(stream, wxBITMAP_TYPE_PNG);
    Bytes bytes(stream.GetLength());
    stream.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

Bytes EncodedJpeg444(const wxImage& image)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // libjpeg needs its error handler before the compressor is created. The standard one ends the
    // process on a fatal error.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    // Given a null buffer, libjpeg allocates one with malloc and enlarges it as needed; it belongs
    // to the caller, hence the free below.
    jpeg_mem_dest(&info, &buffer, &length);
    info.image_width = static_cast<JDIMENSION>(image.GetWidth());
    info.image_height = static_cast<JDIMENSION>(image.GetHeight());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    // This must follow jpeg_set_defaults, which sets the chroma to half resolution.
    for (int c = 0; c < 3; ++c)
        info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = image.GetData() + 3 * static_cast<size_t>(info.next_scanline) * image.GetWidth();
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    Bytes bytes(buffer, buffer + length);
    jpeg_destroy_compress(&info);
    free(buffer);
    return bytes;
}

Picture FloatLanczos3(const Picture& source, int width, int height)
{
    return Separable(source, LanczosWeights(source.width, width),
                     LanczosWeights(source.height, height));
}

Picture FloatAreaAverage(const Picture& source, int width, int height)
{
    return Separable(source, AreaWeights(source.width, width), AreaWeights(source.height, height));
}

double KeptAmplitude(const Picture& copy, double cyclesPerPixel, Direction direction, int margin)
{
    const bool across = direction == Direction::Across;
    const int length = across ? copy.width : copy.height;
    const int lines = across ? copy.height : copy.width;
    double total = 0;
    int counted = 0;
    // The copy must be more than two margins wide and high, or no line is counted.
    for (int line = margin; line < lines - margin; ++line) {
        std::vector<double> samples;
        for (int i = margin; i < length - margin; ++i)
            samples.push_back(across ? copy.At(i, line) : copy.At(line, i));
        total += FittedAmplitude(samples, cyclesPerPixel) / kGratingAmplitude;
        ++counted;
    }
    return total / counted;
}

double LeftOver(const Picture& copy, int margin)
{
    double squares = 0;
    size_t count = 0;
    for (int y = margin; y < copy.height - margin; ++y)
        for (int x = margin; x < copy.width - margin; ++x) {
            const double deviation = copy.At(x, y) - kGratingMean;
            squares += deviation * deviation;
            ++count;
        }
    // An even shift by 10 leaves 0.141, a sinusoid of amplitude 10 leaves 0.1.
    return std::sqrt(2 * squares / count) / kGratingAmplitude;
}

double LargestDifference(const Picture& a, const Picture& b)
{
    double largest = 0;
    for (size_t i = 0; i < a.values.size(); ++i)
        largest = std::max(largest, std::fabs(a.values[i] - b.values[i]));
    return largest;
}

double ZonePlateLeftOver(const Picture& copy, double spread, double scaleX, double scaleY,
                         double from, double to, int margin)
{
    double squares = 0;
    size_t count = 0;
    for (int y = margin; y < copy.height - margin; ++y)
        for (int x = margin; x < copy.width - margin; ++x) {
            // The rings' frequency across and down at this pixel: a grid's
            // Nyquist limit is on each of them.
            const double across = (x + 0.5) * scaleX / spread, down = (y + 0.5) * scaleY / spread;
            // Aliasing goes by each axis alone: at 0.2 across and 0.2 down the rings run at 0.283,
            // but with from = 0.278 the pixel is left out.
            if (std::max(across, down) < from || std::hypot(across, down) > to)
                continue;
            const double deviation = copy.At(x, y) - kGratingMean;
            squares += deviation * deviation;
            ++count;
        }
    return count ? std::sqrt(2 * squares / count) / kGratingAmplitude : 0;
}

Picture Clamped(Picture picture)
{
    for (double& v : picture.values)
        v = std::clamp(v, 0.0, 255.0);
    return picture;
}

double Mean(const Picture& picture)
{
    double sum = 0;
    for (double v : picture.values)
        sum += v;
    return sum / picture.values.size();
}

double Psnr(const Picture& a, const Picture& b)
{
    double squares = 0;
    for (size_t i = 0; i < a.values.size(); ++i)
        squares += (a.values[i] - b.values[i]) * (a.values[i] - b.values[i]);
    const double mse = squares / a.values.size();
    // A mean square error of 1 gives 48.1 dB; identical pictures would divide by zero and are
    // given 99.
    return mse > 0 ? 10 * std::log10(255.0 * 255.0 / mse) : 99;
}
