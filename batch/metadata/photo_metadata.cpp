/*
 * Carries a photo's descriptive metadata from source to copy through exiv2, by two routes: inside
 * the encoded bytes of a file, or as options on a wxImage for handlers that read and write them.
 * Both writing routes pass through DescribingOutput, so that size and orientation tags fit the new
 * pixels. The functions that parse or encode call PrepareExiv2 first, since the XMP toolkit is
 * state shared by the whole process. Errors exiv2 throws while parsing or encoding become a false
 * result with a reason.
 */
#include "batch/metadata/photo_metadata.h"

#include <mutex>

#include <wx/intl.h>

#include "batch/formats/image_options.h"
#include "batch/formats/png/png_chunks.h"
#include "batch/metadata/orientation.h"
#include "batch/metadata/raw_exif.h"

namespace {

// Namespace registration in the XMP toolkit is shared by every thread, so it
// is serialised; the toolkit itself must be set up once before any use.
void LockXmpToolkit(void* mutex, bool lock)
{
    // The toolkit calls this with true before it enters shared code and with false after; `mutex`
    // is the pointer handed to XmpParser::initialize.
    if (lock)
        static_cast<std::mutex*>(mutex)->lock();
    else
        static_cast<std::mutex*>(mutex)->unlock();
}

void PrepareExiv2()
{
    // Static because the toolkit keeps this address and locks through it long after the call
    // returns.
    static std::mutex xmpMutex;
    // Threads that arrive while the first is still setting up wait in call_once, so none goes on
    // with a half-prepared library.
    static std::once_flag once;
    std::call_once(once, [] {
        // Problems come back as exceptions and become one warning per file.
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        // For CR3 files; exiv2 leaves its reader of ISO media files off by default.
        Exiv2::enableBMFF(true);
        Exiv2::XmpParser::initialize(LockXmpToolkit, &xmpMutex);
    });
}

wxString ReasonFrom(const Exiv2::AnyError& error)
{
    return wxString::FromUTF8(error.what());
}

// Sets a tag only where the source has it.
template <typename Data, typename Key, typename Value>
void Update(Data& data, const char* key, const Value& value)
{
    // Indexing by key adds a tag that is missing, so without this test a source with no size tags
    // would gain them.
    if (data.findKey(Key(key)) != data.end())
        data[key] = value;
}

// Works on a copy, so the caller's metadata keeps the source's own values. A 4000 by 3000 source
// with orientation 6, written as 600 by 800, comes out with orientation 1, width 600 and height
// 800.
PhotoMetadata DescribingOutput(const PhotoMetadata& source, wxSize size)
{
    PhotoMetadata output = source;
    // exiv2 takes a tag's stored type from the C++ type assigned: these become 32-bit LONG values,
    // the orientation below a 16-bit SHORT.
    const auto width = static_cast<uint32_t>(size.x);
    const auto height = static_cast<uint32_t>(size.y);
    Update<Exiv2::ExifData, Exiv2::ExifKey>(output.exif, "Exif.Image.Orientation",
                                            static_cast<uint16_t>(kUpright));
    Update<Exiv2::ExifData, Exiv2::ExifKey>(output.exif, "Exif.Photo.PixelXDimension", width);
    Update<Exiv2::ExifData, Exiv2::ExifKey>(output.exif, "Exif.Photo.PixelYDimension", height);
    Update<Exiv2::ExifData, Exiv2::ExifKey>(output.exif, "Exif.Image.ImageWidth", width);
    Update<Exiv2::ExifData, Exiv2::ExifKey>(output.exif, "Exif.Image.ImageLength", height);
    // XMP properties hold text, so the same numbers go in as strings.
    Update<Exiv2::XmpData, Exiv2::XmpKey>(output.xmp, "Xmp.tiff.Orientation",
                                          std::to_string(kUpright));
    Update<Exiv2::XmpData, Exiv2::XmpKey>(output.xmp, "Xmp.exif.PixelXDimension",
                                          std::to_string(width));
    Update<Exiv2::XmpData, Exiv2::XmpKey>(output.xmp, "Xmp.exif.PixelYDimension",
                                          std::to_string(height));
    Update<Exiv2::XmpData, Exiv2::XmpKey>(output.xmp, "Xmp.tiff.ImageWidth", std::to_string(width));
    Update<Exiv2::XmpData, Exiv2::XmpKey>(output.xmp, "Xmp.tiff.ImageLength",
                                          std::to_string(height));
    return output;
}

// An empty profile leaves the image as it is rather than setting a profile of no bytes.
void SetIccProfile(Exiv2::Image& image, const Bytes& profile)
{
    if (profile.empty())
        return;
    Exiv2::DataBuf buffer(profile.data(), static_cast<long>(profile.size()));
    // The second argument has exiv2 check the profile; a malformed one throws, which
    // WritePhotoMetadata reports as its reason.
    image.setIccProfile(buffer, true);
}

Bytes ContentsOf(Exiv2::BasicIo& io)
{
    // Reading starts at the current position, which earlier access has moved, so it goes back to
    // the first byte to get the whole file.
    io.seek(0, Exiv2::BasicIo::beg);
    const Exiv2::DataBuf data = io.read(io.size());
    return Bytes(data.pData_, data.pData_ + data.size_);
}

// The containers whose metadata is kept: JPEG, PNG, TIFF, and the camera
// RAW formats exiv2 knows apart from TIFF (DNG, NEF, ARW, PEF and SRW are
// TIFF to it; CR3 is an ISO media file).
bool IsKeptContainer(int type)
{
    for (const int kept : {Exiv2::ImageType::jpeg, Exiv2::ImageType::png,
                           Exiv2::ImageType::tiff, Exiv2::ImageType::cr2,
                           Exiv2::ImageType::crw, Exiv2::ImageType::mrw,
                           Exiv2::ImageType::orf, Exiv2::ImageType::raf,
                           Exiv2::ImageType::rw2, Exiv2::ImageType::bmff})
        if (type == kept)
            return true;
    // Bytes that exiv2 does not recognise end here too, as their type is not in the list.
    return false;
}

// What of the metadata is there.
MetadataKinds KindsIn(const PhotoMetadata& metadata)
{
    // Each part that is empty adds no bit: EXIF and a profile alone give kExif | kIccProfile,
    // which WritePhotoMetadata masks with the kinds wanted.
    return (metadata.exif.empty() ? 0 : kExif) | (metadata.iptc.empty() ? 0 : kIptc) |
           (metadata.xmp.empty() ? 0 : kXmp) | (metadata.comment.empty() ? 0 : kComment) |
           (metadata.iccProfile.empty() ? 0 : kIccProfile);
}

}  // namespace

// True with empty metadata covers several cases: nothing asked for, a container that is not kept,
// and a kept one that carries none of the kinds.
bool ReadPhotoMetadata(const Bytes& file, MetadataKinds kinds, PhotoMetadata& metadata,
                       wxString& reason)
{
    // Cleared before the early returns, so nothing of a file read earlier into the same object
    // remains.
    metadata = PhotoMetadata();
    if (kinds == 0)
        return true;
    PrepareExiv2();
    try {
        const long size = static_cast<long>(file.size());
        const int type = Exiv2::ImageFactory::getType(file.data(), size);
        // Only containers whose metadata is kept are parsed: exiv2's readers
        // of others (its RIFF video reader, for one) can loop forever on a
        // damaged file.
        if (!IsKeptContainer(type))
            return true;
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(file.data(), size);
        image->readMetadata();
        // Beside JPEG and PNG, only camera RAW files have their EXIF read,
        // which tells how they store the sensor's data too.
        const bool cameraRaw = type != Exiv2::ImageType::jpeg && type != Exiv2::ImageType::png;
        // The type alone decides: TIFF goes through PhotoExifOfRaw as well, because several RAW
        // formats have that type.
        if (kinds & kExif)
            metadata.exif = cameraRaw ? PhotoExifOfRaw(image->exifData()) : image->exifData();
        if (kinds & kIptc)
            metadata.iptc = image->iptcData();
        if (kinds & kXmp)
            metadata.xmp = image->xmpData();
        if (kinds & kComment)
            metadata.comment = image->comment();
        if ((kinds & kIccProfile) && image->iccProfileDefined()) {
            // The buffer belongs to `image`, which goes at the end of this block, so its bytes are
            // copied out.
            const Exiv2::DataBuf* profile = image->iccProfile();
            metadata.iccProfile.assign(profile->pData_, profile->pData_ + profile->size_);
        }
        return true;
    } catch (const Exiv2::AnyError& error) {
        // The error may come after some parts were filled in; a failed read hands back none of
        // them.
        metadata = PhotoMetadata();
        reason = ReasonFrom(error);
        return false;
    }
}

int OrientationOf(const PhotoMetadata& metadata)
{
    const auto it = metadata.exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
    // A tag can be present with no value in it; toLong needs at least one, so that case counts as
    // upright too.
    if (it == metadata.exif.end() || it->count() == 0)
        return kUpright;
    // Returned as stored, even outside 1 to 8; TurnUpright leaves the image alone for such values.
    return static_cast<int>(it->toLong());
}

bool HasExifThumbnail(const PhotoMetadata& metadata)
{
    // Judged by the bytes that can be extracted: thumbnail tags that yield no data count as no
    // thumbnail.
    return Exiv2::ExifThumbC(metadata.exif).copy().size_ > 0;
}

void ReplaceExifThumbnail(PhotoMetadata& metadata, const Bytes& jpeg)
{
    // Works on metadata.exif by reference, so the changes below land in the caller's object.
    Exiv2::ExifThumb thumbnail(metadata.exif);
    thumbnail.erase();
    if (!jpeg.empty())
        thumbnail.setJpegThumbnail(jpeg.data(), static_cast<long>(jpeg.size()));
}

bool WritePhotoMetadata(Bytes& encoded, MetadataKinds kinds, const PhotoMetadata& metadata,
                        wxSize size, wxString& reason)
{
    // With nothing to write the file is not even parsed, and its bytes stay exactly as encoded.
    if ((kinds & KindsIn(metadata)) == 0)
        return true;
    PrepareExiv2();
    try {
        const long length = static_cast<long>(encoded.size());
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(encoded.data(), length);
        image->readMetadata();
        const PhotoMetadata output = DescribingOutput(metadata, size);
        // A kind that is asked for is set even where the source has none of it, replacing what the
        // encoder wrote; only the profile is skipped when empty.
        if (kinds & kExif)
            image->setExifData(output.exif);
        if (kinds & kIptc)
            image->setIptcData(output.iptc);
        if (kinds & kXmp)
            image->setXmpData(output.xmp);
        if (kinds & kComment)
            image->setComment(output.comment);
        if (kinds & kIccProfile)
            SetIccProfile(*image, metadata.iccProfile);
        image->writeMetadata();
        // The rewrite took place in exiv2's own memory. `encoded` is replaced only once that
        // succeeded, so an error up to here leaves it untouched.
        encoded = ContentsOf(image->io());
        // exiv2 names a profile only after the one it read, and a fresh
        // copy has none.
        if (Exiv2::ImageFactory::getType(encoded.data(), static_cast<long>(encoded.size())) ==
            Exiv2::ImageType::png)
            NameIccProfileChunk(encoded);
        return true;
    } catch (const Exiv2::AnyError& error) {
        reason = ReasonFrom(error);
        return false;
    }
}

bool ReadOptionMetadata(const wxImage& image, PhotoMetadata& metadata, wxString& reason)
{
    PrepareExiv2();
    metadata = PhotoMetadata();
    // Taken as plain bytes without parsing, so damage to the profile is not noticed here.
    metadata.iccProfile = GetBytesOption(image, kImageOptionIccProfile);
    try {
        const Bytes exif = GetBytesOption(image, kImageOptionExif);
        if (!exif.empty() &&
            Exiv2::ExifParser::decode(metadata.exif, exif.data(),
                                      static_cast<uint32_t>(exif.size())) ==
                Exiv2::invalidByteOrder)
            reason = _("its EXIF data is damaged");
        // Tried even when the EXIF was damaged; if both are, the XMP reason replaces the EXIF one.
        const Bytes xmp = GetBytesOption(image, kImageOptionXmp);
        if (!xmp.empty() &&
            Exiv2::XmpParser::decode(metadata.xmp, std::string(xmp.begin(), xmp.end())) != 0)
            reason = _("its XMP data is damaged");
    } catch (const Exiv2::AnyError& error) {
        reason = ReasonFrom(error);
    }
    // `reason` doubles as the failure flag, so the caller must pass it in empty.
    if (reason.empty())
        return true;
    // All or nothing: one damaged part drops the others too, the profile included.
    metadata = PhotoMetadata();
    return false;
}

// IPTC and the JPEG comment are not carried by this route.
bool AttachOptionMetadata(wxImage& image, const PhotoMetadata& metadata, wxSize size,
                          wxString& reason)
{
    PrepareExiv2();
    const PhotoMetadata output = DescribingOutput(metadata, size);
    try {
        Exiv2::Blob exif;
        if (!output.exif.empty())
            Exiv2::ExifParser::encode(exif, Exiv2::littleEndian, output.exif);
        std::string xmp;
        if (!output.xmp.empty() && Exiv2::XmpParser::encode(xmp, output.xmp) != 0) {
            reason = _("its XMP data could not be written");
            return false;
        }
        // Options are set only after both encodings succeeded, which keeps the image unchanged on
        // failure. A kind that is absent is set as empty bytes.
        SetBytesOption(image, kImageOptionExif, Bytes(exif.begin(), exif.end()));
        SetBytesOption(image, kImageOptionXmp, Bytes(xmp.begin(), xmp.end()));
        SetBytesOption(image, kImageOptionIccProfile, output.iccProfile);
        return true;
    } catch (const Exiv2::AnyError& error) {
        reason = ReasonFrom(error);
        return false;
    }
}
