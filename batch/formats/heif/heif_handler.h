#pragma once

#include <libheif/heif.h>
#include <wx/image.h>

#include "batch/base/bytes.h"
#include "batch/base/deep_image.h"
#include "batch/formats/chroma.h"
#include "batch/formats/deep_read.h"
#include "batch/formats/file_type_box.h"

// What tells one kind of HEIF file from another: the codec of its pictures
// and how the file is named and recognised.
struct HeifCoding {
    heif_compression_format compression;
    const char* name;                 // the handler's name
    const char* extension;            // the usual one
    const char* alternativeExtensions[2];
    wxBitmapType type;
    const char* mimeType;
    IsoImageFormat brand;             // as told by the file's leading box
    int defaultQuality;               // on libheif's scale of 0 to 100
    const char* noEncoderMessage;     // marked for translation
    // Whether a picture stored without loss (RGB, not YUV) is recognised on
    // loading (kImageOptionLossless) and written so again.
    bool keepsLossless;
    // The bits per sample its encoder is given for a picture of
    // `sourceBits` (more than 8).
    int (*deepBits)(int sourceBits, bool lossless);
    // Sets the encoder's quality (0 to 100), speed and the like, for
    // samples of `bits`, and its chroma ("444", "422", "420"; nullptr: its
    // default) where it can take it.
    heif_error (*tuneEncoder)(heif_encoder* encoder, int quality, bool lossless, int bits,
                              const char* chroma);
    // Whether its encoder writes a grey picture of more than 8 bits
    // monochrome (else in colour).
    bool writesDeepGrey;
};

// HEIC and other HEIF files of HEVC pictures.
extern const HeifCoding kHeicCoding;

// HEIF files through libheif. Each top-level image of a file can be loaded
// (index 0 is the primary one, the one a viewer shows), turned and mirrored
// as the file says, at the size it declares, with alpha, EXIF, XMP and the
// ICC profile (as the options of image_options.h). Saving writes one image at wxIMAGE_OPTION_QUALITY
// (the coding's default when not set), when libheif offers an encoder for the
// coding at run time; otherwise it writes nothing and logs that no encoder is
// available. Keeps no state: threads may share it.
class HeifHandler : public wxImageHandler {
public:
    // How the encoder is found: libheif's own lookup, or a stand-in.
    using EncoderLookup = heif_error (*)(heif_context*, heif_compression_format, heif_encoder**);

    explicit HeifHandler(EncoderLookup findEncoder = heif_context_get_encoder_for_format,
                         const HeifCoding& coding = kHeicCoding);
    ~HeifHandler() override;

    bool LoadFile(wxImage* image, wxInputStream& stream, bool verbose = true,
                  int index = -1) override;
    bool SaveFile(wxImage* image, wxOutputStream& stream, bool verbose = true) override;

    // Whether libheif offers an encoder for the coding on this system.
    bool CanWrite() const;

    // Pictures of more than 8 bits per sample (see DeepImage): the primary
    // image of a file whose luma has more than 8 bits (10- and 12-bit AVIF
    // and HEIC), turned as the file says, with its colour description
    // (CICP), content light levels and metadata; any other file is NotDeep,
    // and so is one decoded at another size than it declares.
    virtual DeepRead ReadDeep(const Bytes& file, DeepImage& image) const;
    // Writes the picture at 10 or 12 bits per sample (see
    // HeifCoding::deepBits), with its colour description, of `chroma`
    // where the encoder takes it at that depth (grey in colour where it
    // cannot write it, see HeifCoding::writesDeepGrey).
    // Returns false, logging why, when it cannot.
    bool WriteDeep(const DeepImage& image, int quality, Chroma chroma, Bytes& encoded) const;

protected:
    bool DoCanRead(wxInputStream& stream) override;
    int DoGetImageCount(wxInputStream& stream) override;

private:
    EncoderLookup m_findEncoder;
    const HeifCoding& m_coding;
};

// libheif's quality for x265 is a scale of its own: 75 gives files about the
// size of a JPEG at 90.
constexpr int kDefaultHeicQuality = 75;
// x265's fastest preset: about 0.5 s of one core per megapixel, a third of
// its "fast" one; the slower presets gain little on a single picture.
constexpr const char* kHeicEncoderPreset = "ultrafast";
