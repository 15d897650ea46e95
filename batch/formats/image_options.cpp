/*
 * Passes settings between images as wxImage options, and turns byte blobs into option text and
 * back, one character for each byte.
 */
#include "batch/formats/image_options.h"

#include <wx/imagtiff.h>

void CopyStorageOptions(const wxImage& from, wxImage& to)
{
    for (const wxString& name : {kImageOptionLossless, kImageOptionFrameDelayMs, kImageOptionLoopCount,
                                 wxIMAGE_OPTION_TIFF_COMPRESSION})
        if (from.HasOption(name))
            to.SetOption(name, from.GetOption(name));
}

void SetBytesOption(wxImage& image, const wxString& name, const Bytes& bytes)
{
    // Empty bytes set nothing, so a value already stored under this name stays.
    if (bytes.empty())
        return;
    wxString text;
    text.reserve(bytes.size());
    // A byte becomes the character of that code, so 0xE9 is kept as U+00E9.
    for (unsigned char byte : bytes)
        text += wxUniChar(static_cast<unsigned>(byte));
    image.SetOption(name, text);
}

Bytes GetBytesOption(const wxImage& image, const wxString& name)
{
    if (!image.HasOption(name))
        return Bytes();
    const wxString text = image.GetOption(name);
    Bytes bytes;
    bytes.reserve(text.length());
    for (const wxUniChar c : text)
        bytes.push_back(static_cast<unsigned char>(c.GetValue()));
    return bytes;
}
