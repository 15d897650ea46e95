/*
 * Finds the registered wxImage handler that can decode a file, going by its contents. Each handler
 * must recognise the bytes, then pass the header check, and only then does the caller's `decode`
 * run. `refusal` keeps the first reason the header check or an assertion gave.
 */
#include "batch/pipeline/content_load.h"

#include <wx/intl.h>
#include <wx/mstream.h>

#include "batch/base/caught_assertions.h"
#include "batch/formats/format_table.h"
#include "batch/headers/header_check.h"

wxBitmapType DecodeByContent(const Bytes& file, const Decode& decode, wxString& refusal)
{
    refusal.clear();
    for (wxList::compatibility_iterator node = wxImage::GetHandlers().GetFirst(); node;
         node = node->GetNext()) {
        auto* handler = static_cast<wxImageHandler*>(node->GetData());
        // A new stream for each handler, so that every CanRead starts at the first byte.
        wxMemoryInputStream stream(file.data(), file.size());
        if (!handler->CanRead(stream))
            continue;
        const wxBitmapType type = handler->GetType();
        const bool claimed = TraitsOf(type).claimsWhatItRecognises;
        const ImageHeader header = ReadImageHeader(file, type);
        const wxString problem = FindHeaderProblem(header);
        if (!problem.empty()) {
            if (refusal.empty())
                refusal = problem;
            if (claimed)
                break;
            continue;
        }
        // A decoder whose own check of the file failed is not believed.
        CaughtAssertions assertions;
        // `assertions` is alive during this call, so it collects those that fail inside the
        // decoder.
        const bool decoded = decode(type, header);
        if (!assertions.First().empty()) {
            if (refusal.empty())
                refusal = wxString::Format(_("its decoder found it inconsistent (%s)"),
                                           assertions.First());
            continue;
        }
        if (decoded)
            return type;
        // A plain failure to decode adds no reason, so `refusal` may still be empty here.
        if (claimed)
            break;
    }
    return wxBITMAP_TYPE_INVALID;
}
