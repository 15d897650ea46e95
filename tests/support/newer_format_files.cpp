/*
 * Makes JPEG XL files for tests in two ways. Some are converted by cjxl from a JPEG or PNG written
 * to the scratch folder first; the others are encoded from samples in memory with libjxl. The grey
 * profile is assembled byte by byte and embedded in the JPEG before its conversion. The
 * premultiplied file needs a search, in which each altered copy is decoded again until one reads
 * as wanted. The damaged files start from a whole one, whose bytes are then cut or changed.
 */
#include "tests/support/newer_format_files.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <jxl/decode.h>
#include <jxl/encode.h>
#include <wx/file.h>
#include <wx/filename.h>

#include "batch/base/library_prints.h"
#include "tests/support/external_tools.h"
#include "tests/support/test_images.h"

namespace {

void Put32(Bytes& bytes, uint32_t value)
{
    // Highest byte first, as ICC profiles store numbers: 0x10000 becomes 0, 1, 0, 0.
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<unsigned char>(value >> shift));
}

void PutText(Bytes& bytes, const char* text, size_t size)
{
    // The size is passed in because the texts hold zero bytes, at which a plain C string would
    // end.
    bytes.insert(bytes.end(), text, text + size);
}

// D50 white in s15.16, as a profile's header and its white point state it.
void PutD50(Bytes& bytes)
{
    // Divided by 65536 these are X about 0.9642, Y exactly 1 and Z about 0.8249.
    Put32(bytes, 0xF6D6);
    Put32(bytes, 0x10000);
    Put32(bytes, 0xD32D);
}

void WriteFile(const wxString& path, const Bytes& bytes)
{
    WriteBytes(path, std::string(bytes.begin(), bytes.end()));
}

}  // namespace

Bytes GreyIccProfile()
{
    // The tags: a description, the white point and the grey tone curve
    // (gamma 2.2).
    std::vector<std::pair<const char*, Bytes>> tags;
    Bytes desc;
    PutText(desc, "desc\0\0\0\0", 8);
    // The length counts the closing zero: four letters and one more make 5.
    Put32(desc, 5);
    PutText(desc, "grey\0", 5);
    // The Unicode and Macintosh forms of the description follow the plain one; filled with zeros
    // they are present but empty. The tag's data is then 8 + 4 + 5 + 78 = 95 bytes long.
    desc.resize(desc.size() + 4 + 4 + 2 + 1 + 67, 0);
    tags.push_back({"desc", desc});
    Bytes white;
    PutText(white, "XYZ \0\0\0\0", 8);
    PutD50(white);
    tags.push_back({"wtpt", white});
    Bytes curve;
    PutText(curve, "curv\0\0\0\0", 8);
    // With a count of one, the curve is a single gamma value in 8.8 fixed point: 2 + 0x33 / 256 is
    // about 2.2.
    Put32(curve, 1);
    curve.push_back(2);
    curve.push_back(0x33);
    tags.push_back({"kTRC", curve});

    Bytes table, body;
    // Tag data begins after the 128-byte header, the tag count and 12 bytes of table per tag: 128
    // + 4 + 36 = 168 for these three.
    uint32_t offset = 128 + 4 + 12 * static_cast<uint32_t>(tags.size());
    for (auto& [signature, data] : tags) {
        // Padding to a multiple of four keeps the next tag's offset aligned. The description grows
        // from 95 to 96 bytes, so the white point starts at 168 + 96 = 264 and the curve, after 20
        // more, at 284.
        data.resize((data.size() + 3) / 4 * 4, 0);
        PutText(table, signature, 4);
        Put32(table, offset + static_cast<uint32_t>(body.size()));
        Put32(table, static_cast<uint32_t>(data.size()));
        body.insert(body.end(), data.begin(), data.end());
    }
    Bytes profile;
    // The profile opens with its own total size, which is why the table and body are built first.
    // Here it is 168 + 96 + 20 + 16 = 300.
    Put32(profile, offset + static_cast<uint32_t>(body.size()));
    PutText(profile, "none\x02\x10\0\0mntrGRAYXYZ ", 20);
    // Each resize fills with zeros up to the fixed place of the next field: the signature at 36,
    // the white point at 68 and the tag count at 128.
    profile.resize(36, 0);
    PutText(profile, "acsp", 4);
    profile.resize(68, 0);
    PutD50(profile);
    profile.resize(128, 0);
    Put32(profile, static_cast<uint32_t>(tags.size()));
    profile.insert(profile.end(), table.begin(), table.end());
    profile.insert(profile.end(), body.begin(), body.end());
    return profile;
}

void WriteGreyJxlFromJpeg(const wxString& path, const wxString& scratch)
{
    const wxString jpeg = wxFileName(scratch, "grey-source.jpg").GetFullPath();
    const wxString icc = wxFileName(scratch, "grey.icc").GetFullPath();
    WriteFile(icc, GreyIccProfile());
    RunConvert({"-size", "64x48", "gradient:white-black", "-colorspace", "Gray", jpeg});
    // The <= makes exiftool take the tag's value from the file named after it, so the profile must
    // be on disk by now. Without -overwrite_original a backup of the JPEG would stay in the
    // scratch folder.
    RunExiftool({"-q", "-overwrite_original", "-icc_profile<=" + icc, jpeg});
    RunTool({"cjxl", "--quiet", jpeg, path});
}

namespace {

constexpr uint32_t kGlassWidth = 64, kGlassHeight = 48;

// Whether libjxl reads the file as kGlassWidth x kGlassHeight with its
// alpha premultiplied, and decodes its picture.
bool ReadsAsPremultiplied(const Bytes& file)
{
    JxlDecoder* decoder = JxlDecoderCreate(nullptr);
    JxlDecoderSubscribeEvents(decoder, JXL_DEC_BASIC_INFO | JXL_DEC_FULL_IMAGE);
    JxlDecoderSetInput(decoder, file.data(), file.size());
    JxlDecoderCloseInput(decoder);
    const JxlPixelFormat format{4, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    Bytes pixels(kGlassWidth * kGlassHeight * 4);
    bool read = false;
    // Each pass handles one event of the decoder. Only a complete picture sets read; an error, an
    // early end or another unexpected status falls to the default case and leaves it false.
    for (bool more = true; more;) {
        switch (JxlDecoderProcessInput(decoder)) {
        case JXL_DEC_BASIC_INFO: {
            JxlBasicInfo info;
            JxlDecoderGetBasicInfo(decoder, &info);
            // A changed bit can also alter the stated size, so the size is compared as well. The
            // pixel buffer holds exactly 64 x 48 x 4 bytes.
            more = info.alpha_premultiplied && info.xsize == kGlassWidth &&
                   info.ysize == kGlassHeight;
            break;
        }
        case JXL_DEC_NEED_IMAGE_OUT_BUFFER:
            more = JxlDecoderSetImageOutBuffer(decoder, &format, pixels.data(), pixels.size()) ==
                   JXL_DEC_SUCCESS;
            break;
        case JXL_DEC_FULL_IMAGE:
            read = true;
            more = false;
            break;
        default:
            more = false;
        }
    }
    JxlDecoderDestroy(decoder);
    return read;
}

}  // namespace

void WritePremultipliedJxl(const wxString& path)
{
    // libjxl 0.7 cannot write such a file (it stops on an internal check),
    // so one is made from a file of straight alpha whose stored colours are
    // already multiplied: its alpha channel is given a name, which makes its
    // description explicit, and then the one bit of the header that says
    // "premultiplied" is found by trying each.
    JxlEncoder* encoder = JxlEncoderCreate(nullptr);
    JxlBasicInfo info;
    JxlEncoderInitBasicInfo(&info);
    info.xsize = kGlassWidth;
    info.ysize = kGlassHeight;
    info.bits_per_sample = 8;
    info.num_color_channels = 3;
    info.alpha_bits = 8;
    info.num_extra_channels = 1;
    // libjxl refuses lossless frames unless the original colour profile is kept, so this must be
    // set before the lossless call below.
    info.uses_original_profile = JXL_TRUE;
    JxlColorEncoding srgb;
    JxlColorEncodingSetToSRGB(&srgb, JXL_FALSE);
    JxlEncoderFrameSettings* settings = JxlEncoderFrameSettingsCreate(encoder, nullptr);
    ASSERT_EQ(JxlEncoderSetBasicInfo(encoder, &info), JXL_ENC_SUCCESS);
    ASSERT_EQ(JxlEncoderSetColorEncoding(encoder, &srgb), JXL_ENC_SUCCESS);
    ASSERT_EQ(JxlEncoderSetExtraChannelName(encoder, 0, "alpha", 5), JXL_ENC_SUCCESS);
    ASSERT_EQ(JxlEncoderSetFrameLossless(settings, JXL_TRUE), JXL_ENC_SUCCESS);
    // Straight orange colours, stored multiplied by an alpha ramp from
    // transparent on the left to opaque on the right.
    Bytes pixels;
    for (uint32_t y = 0; y < kGlassHeight; ++y)
        for (uint32_t x = 0; x < kGlassWidth; ++x) {
            // The ramp reaches both ends: x = 0 gives 0, x = 32 gives 129 and x = 63 gives 255.
            const unsigned alpha = x * 255 / (kGlassWidth - 1);
            const unsigned straight[3] = {230, 120 + y, 40};
            for (unsigned c : straight)
                pixels.push_back(static_cast<unsigned char>((c * alpha + 127) / 255));
            pixels.push_back(static_cast<unsigned char>(alpha));
        }
    const JxlPixelFormat format{4, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    ASSERT_EQ(JxlEncoderAddImageFrame(settings, &format, pixels.data(), pixels.size()),
              JXL_ENC_SUCCESS);
    // Closing the input tells the encoder that this was the last frame, so that it can finish the
    // file.
    JxlEncoderCloseInput(encoder);
    Bytes file(1 << 16);
    uint8_t* next = file.data();
    size_t available = file.size();
    // The file must fit the 65536 bytes in this one call: if more room were needed, the status
    // would not be success and the test would fail.
    ASSERT_EQ(JxlEncoderProcessOutput(encoder, &next, &available), JXL_ENC_SUCCESS);
    file.resize(file.size() - available);
    JxlEncoderDestroy(encoder);

    const LibraryPrints quiet;  // libjxl's complaints about the bits that are wrong
    // At most the first 32 bytes are searched, 256 bits. Bit 13, for example, is byte 1 with mask
    // 0x20.
    for (size_t bit = 0; bit < 8 * std::min<size_t>(file.size(), 32); ++bit) {
        file[bit / 8] ^= static_cast<unsigned char>(1u << (bit % 8));
        if (ReadsAsPremultiplied(file)) {
            WriteFile(path, file);
            return;
        }
        // Flipping the bit again restores the byte, so each attempt differs from the encoded file
        // by a single bit.
        file[bit / 8] ^= static_cast<unsigned char>(1u << (bit % 8));
    }
    FAIL() << "no bit of the header makes the alpha premultiplied";
}

void WriteSixteenBitJxl(const wxString& path, int width, int height, int channels,
                        const std::vector<uint16_t>& samples, bool hdr)
{
    // Even channel counts end with alpha: 2 is grey and alpha, 4 is RGB and alpha. The colour
    // count below is then one less than channels.
    const bool alpha = channels == 2 || channels == 4;
    JxlEncoder* encoder = JxlEncoderCreate(nullptr);
    JxlBasicInfo info;
    JxlEncoderInitBasicInfo(&info);
    info.xsize = static_cast<uint32_t>(width);
    info.ysize = static_cast<uint32_t>(height);
    info.bits_per_sample = 16;
    info.num_color_channels = alpha ? channels - 1 : channels;
    info.alpha_bits = alpha ? 16 : 0;
    info.num_extra_channels = alpha ? 1 : 0;
    info.uses_original_profile = JXL_TRUE;
    JxlColorEncoding srgb;
    JxlColorEncodingSetToSRGB(&srgb, info.num_color_channels == 1 ? JXL_TRUE : JXL_FALSE);
    // Only the primaries and the transfer change; the D65 white point set for sRGB is also that of
    // BT.2100.
    if (hdr) {
        srgb.primaries = JXL_PRIMARIES_2100;
        srgb.transfer_function = JXL_TRANSFER_FUNCTION_PQ;
    }
    JxlEncoderFrameSettings* settings = JxlEncoderFrameSettingsCreate(encoder, nullptr);
    ASSERT_EQ(JxlEncoderSetBasicInfo(encoder, &info), JXL_ENC_SUCCESS);
    ASSERT_EQ(JxlEncoderSetColorEncoding(encoder, &srgb), JXL_ENC_SUCCESS);
    ASSERT_EQ(JxlEncoderSetFrameLossless(settings, JXL_TRUE), JXL_ENC_SUCCESS);
    const JxlPixelFormat format{static_cast<uint32_t>(channels), JXL_TYPE_UINT16,
                                JXL_NATIVE_ENDIAN, 0};
    // The size is given in bytes, two per sample. The samples must number width x height x
    // channels.
    ASSERT_EQ(JxlEncoderAddImageFrame(settings, &format, samples.data(), samples.size() * 2),
              JXL_ENC_SUCCESS);
    JxlEncoderCloseInput(encoder);
    // Twice the raw sample size plus 64 KB, because the output is collected in a single call. A 64
    // x 48 RGB picture has 9216 samples and gets 102400 bytes.
    Bytes file(samples.size() * 4 + 65536);
    uint8_t* next = file.data();
    size_t available = file.size();
    ASSERT_EQ(JxlEncoderProcessOutput(encoder, &next, &available), JXL_ENC_SUCCESS);
    file.resize(file.size() - available);
    JxlEncoderDestroy(encoder);
    WriteFile(path, file);
}

void WriteDamagedJxls(const wxString& cut, const wxString& scrambled, const wxString& scratch)
{
    const wxString png = wxFileName(scratch, "whole.png").GetFullPath();
    const wxString whole = wxFileName(scratch, "whole.jxl").GetFullPath();
    WriteTestImage(png, 120, 80, wxBITMAP_TYPE_PNG);
    RunTool({"cjxl", "--quiet", "-d", "1", png, whole});
    std::string bytes;
    {
        wxFile file(whole);
        ASSERT_TRUE(file.IsOpened());
        bytes.resize(static_cast<size_t>(file.Length()));
        ASSERT_EQ(file.Read(bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // This copy is written before the loop below changes the bytes. Of 3000 bytes it keeps the
    // first 1500.
    WriteBytes(cut, bytes.substr(0, bytes.size() / 2));
    // The first third stays intact, so the start of the file can still be read. XOR with a nonzero
    // value changes each byte it touches; in 3000 bytes those are 1000, 1003, 1006 and so on.
    for (size_t i = bytes.size() / 3; i < bytes.size(); i += 3)
        bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    WriteBytes(scrambled, bytes);
}
