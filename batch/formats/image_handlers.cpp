#include "batch/formats/image_handlers.h"

#include <wx/image.h>

void RegisterImageHandlers()
{
    wxInitAllImageHandlers();
}
