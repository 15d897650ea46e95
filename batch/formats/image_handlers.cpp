#include "batch/formats/image_handlers.h"

#include <wx/image.h>

#include "batch/formats/avif/avif_handler.h"
#include "batch/formats/heif/heif_handler.h"
#include "batch/formats/jxl/jxl_handler.h"
#include "batch/formats/webp/webp_handler.h"

void RegisterImageHandlers()
{
    wxInitAllImageHandlers();
    wxImage::AddHandler(new WebpHandler);
    wxImage::AddHandler(new AvifHandler);
    wxImage::AddHandler(new HeifHandler);
    wxImage::AddHandler(new JxlHandler);
}
