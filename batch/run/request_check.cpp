/*
 * Tests a request against a fixed sequence of rules and answers with the message for the first one
 * it breaks. Sizes come first, then the number options, the output format, the name pattern and
 * last the folders. Some later tests rely on an earlier one having returned, so their order
 * matters. The request itself is never changed.
 */
#include "batch/run/request_check.h"

#include <wx/filename.h>
#include <wx/intl.h>

#include "batch/formats/quality_scale.h"
#include "batch/formats/save_as.h"
#include "batch/resample/target_size.h"
#include "batch/run/source_listing.h"

wxString FindRequestProblem(const BatchRequest& request)
{
    // A run of several sizes takes its sizes from its presets alone.
    if (request.presets.empty()) {
        if (request.width <= 0)
            return _("The width must be a whole number greater than 0.");
        if (request.height <= 0)
            return _("The height must be a whole number greater than 0.");
        // Only a pixel size can be held to the limits here: what a percentage comes to depends on
        // each image, so 50 x 50 percent has to pass no more than the two tests above.
        if (request.mode == SizeMode::Pixel && !IsAcceptableSize({request.width, request.height}))
            return wxString::Format(
                _("%ld x %ld pixels is too large: each side may be at most %ld pixels and "
                  "the whole image at most %lld pixels."),
                request.width, request.height, kMaxSide, kMaxArea);
    }
    for (const SizePreset& preset : request.presets) {
        const SizeRequest& size = preset.size;
        // The same rules as for a single size, under one message that names the preset at fault.
        if (size.width <= 0 || size.height <= 0 ||
            (size.mode == SizeMode::Pixel && !IsAcceptableSize({size.width, size.height})))
            return wxString::Format(_("The preset \"%s\" has no usable size."), preset.name);
    }
    if (request.quality < 0 || request.quality > 100)
        return _("The quality must be a whole number from 1 to 100.");
    if (request.dpi < 0 || request.dpi > kMostDotsPerInch)
        return wxString::Format(
            _("The print resolution must be a whole number from 1 to %ld dots per inch."),
            kMostDotsPerInch);
    // The index counts from 0: 2/3 is the last of three parts, while 3/3 is refused.
    if (request.shard.count < 1 || request.shard.index >= request.shard.count)
        return _("The shard must be K/N, with N at least 1 and K from 0 to N-1.");
    if (request.saveAs != SaveAs::Same && !FindSaveAsHandler(request.saveAs))
        return wxString::Format(_("%s files cannot be written: no handler for them is registered."),
                                wxGetTranslation(ChoiceOf(request.saveAs).label));
    if (request.maxBytes < 0)
        return _("The size limit must be a whole number of kilobytes greater than 0.");
    // The handler is used without a null test because a missing one has already returned above;
    // keep this after that check. A limit of 0 means none was asked for.
    if (request.maxBytes > 0 && request.saveAs != SaveAs::Same &&
        !HasQualityScale(FindSaveAsHandler(request.saveAs)->GetType()))
        return wxString::Format(
            _("%s files have no quality to lower: their size cannot be limited."),
            wxGetTranslation(ChoiceOf(request.saveAs).label));
    if (request.startNumber < 0)
        return _("The start number must be a whole number from 0 up.");
    const wxString nameProblem = FindNamePatternProblem(request.namePattern);
    if (!nameProblem.empty())
        return nameProblem;
    // Either a list of presets or the name of a single one gives {preset} something to stand for;
    // only a request with neither is refused.
    if (request.presets.empty() && request.presetName.empty() &&
        NamePatternUsesPreset(request.namePattern))
        return wxString::Format(
            _("The file name \"%s\" holds {preset}, but the size is not a preset: choose one, "
              "or take {preset} out."),
            request.namePattern);

    // A selection's paths were checked when they were chosen.
    const SourceSpec source = SplitSource(request.source);
    if (request.selection.empty() && !wxFileName::DirExists(source.folder))
        return wxString::Format(_("The source folder \"%s\" does not exist."), source.folder);
    // Copies put beside their originals use no destination, so that field may hold anything then.
    if (!request.nextToOriginals && !wxFileName::DirExists(request.destination))
        return wxString::Format(
            _("The destination folder \"%s\" does not exist or is not a folder."),
            request.destination);
    return wxString();
}
