/*
 * Offers the bytes to the registered image handlers in turn until one both recognises and loads
 * them.
 */
#include "batch/content_load.h"

#include <wx/mstream.h>

bool LoadByContent(const Bytes& file, wxImage& image)
{
    for (wxList::compatibility_iterator node = wxImage::GetHandlers().GetFirst(); node;
         node = node->GetNext()) {
        auto* handler = static_cast<wxImageHandler*>(node->GetData());
        // A new stream each time, so no handler starts where the last stopped reading.
        wxMemoryInputStream stream(file.data(), file.size());
        if (handler->CanRead(stream) && image.LoadFile(stream, handler->GetType()) &&
            image.IsOk())
            return true;
    }
    return false;
}
