/*
 * Ties the table of output formats to the image handlers registered at run time. A choice leads to
 * its row, the row's extension to a handler, and the list on offer keeps Same and the choices for
 * which a handler is found. Handlers must therefore be registered before the list is made.
 */
#include "batch/formats/save_as.h"

#include "batch/formats/bitmap_types.h"
#include "batch/formats/writing_handler.h"
#if TOSKAVEL_HEIF
#include "batch/formats/heif/heif_handler.h"
#endif

const SaveAsChoice& ChoiceOf(SaveAs format)
{
    for (const SaveAsChoice& choice : kSaveAsChoices)
        if (choice.format == format)
            return choice;
    // A format without a row falls back to the first one, Same.
    return kSaveAsChoices[0];
}

wxImageHandler* FindSaveAsHandler(SaveAs format)
{
    const SaveAsChoice& choice = ChoiceOf(format);
    if (format == SaveAs::Same)
        return nullptr;
    // The search goes by file name, so the extension gets a made-up stem: Jpeg looks for "x.jpg".
    wxImageHandler* handler = FindWritingHandler(wxString("x.") + choice.extension);
#if TOSKAVEL_HEIF
    // libheif may lack an encoder at run time (HEVC is not everywhere).
    if (const auto* heif = dynamic_cast<const HeifHandler*>(handler); heif && !heif->CanWrite())
        return nullptr;
#endif
    return handler;
}

wxString SameFormatExtension(const wxString& sourceExtension)
{
    // TIFF keeps the 16 bits per sample a RAW file is made into, and loses nothing.
    const wxImageHandler* raw = wxImage::FindHandler(kBitmapTypeRaw);
    // Case is ignored, so "NEF" gives "tif" too; with no RAW handler registered the extension is
    // returned unchanged.
    if (raw && !sourceExtension.empty() &&
        (raw->GetExtension().IsSameAs(sourceExtension, false) ||
         raw->GetAltExtensions().Index(sourceExtension, false) != wxNOT_FOUND))
        return "tif";
    return sourceExtension;
}

std::vector<SaveAs> WritableSaveAsChoices()
{
    std::vector<SaveAs> formats;
    for (const SaveAsChoice& choice : kSaveAsChoices)
        if (choice.format == SaveAs::Same || FindSaveAsHandler(choice.format))
            formats.push_back(choice.format);
    return formats;
}
