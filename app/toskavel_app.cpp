#include "app/toskavel_app.h"

#include <wx/image.h>

#include "batch/memory_reuse.h"
#include "main_window/toskavel_frame.h"

wxIMPLEMENT_APP(ToskavelApp);

bool ToskavelApp::OnInit()
{
    KeepFreedMemoryForReuse();
    wxInitAllImageHandlers();
    auto* frame = new ToskavelFrame(nullptr, wxID_ANY);
    frame->Show();
    SetTopWindow(frame);
    return true;
}
