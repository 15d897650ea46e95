#include "app/toskavel_app.h"

#include "batch/formats/image_handlers.h"
#include "batch/run/memory_reuse.h"
#include "main_window/toskavel_frame.h"

wxIMPLEMENT_APP(ToskavelApp);

bool ToskavelApp::OnInit()
{
    KeepFreedMemoryForReuse();
    RegisterImageHandlers();
    auto* frame = new ToskavelFrame(nullptr, wxID_ANY);
    frame->Show();
    SetTopWindow(frame);
    return true;
}
