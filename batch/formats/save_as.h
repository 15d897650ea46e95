#pragma once

#include <vector>

#include <wx/image.h>
#include <wx/intl.h>


// The format each copy is written in.
enum class SaveAs {
    Same,  // the source's own, under its own name
    Jpeg,
    Png,
    WebP,
    Avif,
    Jxl,
    Heic,
};

// One of the output formats both front ends offer, in the order they offer them.
struct SaveAsChoice {
    SaveAs format;
    const char* word;       // its name on the command line
    const char* label;      // its name in the window, before translation
    const char* extension;  // the usual extension of its files; empty for Same
};

constexpr SaveAsChoice kSaveAsChoices[] = {
    {SaveAs::Same, "same", wxTRANSLATE("Same format"), ""},
    {SaveAs::Jpeg, "jpeg", wxTRANSLATE("JPEG"), "jpg"},
    {SaveAs::Png, "png", wxTRANSLATE("PNG"), "png"},
    {SaveAs::WebP, "webp", wxTRANSLATE("WebP"), "webp"},
    {SaveAs::Avif, "avif", wxTRANSLATE("AVIF"), "avif"},
    {SaveAs::Jxl, "jxl", wxTRANSLATE("JPEG XL"), "jxl"},
    {SaveAs::Heic, "heic", wxTRANSLATE("HEIC"), "heic"},
};

const SaveAsChoice& ChoiceOf(SaveAs format);

// The choices of kSaveAsChoices this build can write (a build without a
// newer format's library lacks that one, and one whose libheif has no
// encoder for HEIC or AVIF lacks those), in their order.
std::vector<SaveAs> WritableSaveAsChoices();

// The extension a copy in its source's own format (SaveAs::Same) is
// written under: the source's, except for a format that is only read and
// whose copies go to another: a camera RAW file's copy is a TIFF ("tif").
wxString SameFormatExtension(const wxString& sourceExtension);

// The registered handler that writes files of the chosen format, found by its
// extension; nullptr for Same, or when no handler for it is registered or
// the handler has no encoder here.
wxImageHandler* FindSaveAsHandler(SaveAs format);
