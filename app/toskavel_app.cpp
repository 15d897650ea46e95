#include "app/toskavel_app.h"

#include <wx/config.h>
#include <wx/icon.h>

#include "app/start_options.h"
#include "batch/base/user_language.h"
#include "batch/formats/image_handlers.h"
#include "batch/run/memory_reuse.h"
#include "batch/run/preset_store.h"
#include "main_window/arriving_paths.h"
#include "main_window/toskavel_frame.h"

ToskavelApp::ToskavelApp(std::unique_ptr<PathsReceiver> receiver)
    : m_receiver(std::move(receiver))
{
}

ToskavelApp::~ToskavelApp() = default;

bool ToskavelApp::OnInit()
{
    SpeakUserLanguage();
    const StartOptions options = ReadStartOptions(argc, argv);
    if (options.action != StartOptions::Action::Open) {
        // OnInit returning false would end the program with a failure status,
        // also for --help; OnRun hands back the right one.
        m_statusWithoutWindow = AnswerWithoutWindow(options);
        return true;
    }
    KeepFreedMemoryForReuse();
    RegisterImageHandlers();
    // The settings live in the platform's place for them, where the
    // command line finds the presets too.
    wxConfigBase::Set(OpenSettingsStore().release());
    auto* frame = new ToskavelFrame(nullptr, wxID_ANY);
#ifdef __WXMSW__
    // The caption and the taskbar show the program's own icon (resource
    // "A"), not Windows' blank one; elsewhere the desktop file names it.
    frame->SetIcon(wxIcon("A"));
#endif
    frame->Show();
    SetTopWindow(frame);

    m_arriving = std::make_unique<ArrivingPaths>(
        *frame, [frame](const wxArrayString& paths) { frame->OpenPaths(paths); });
    m_arriving->Add(options.paths);
    if (m_receiver)
        m_receiver->DeliverTo([this](std::vector<std::string> handed) {
            wxArrayString paths;
            for (const std::string& bytes : handed)
                paths.Add(PathFromBytes(bytes));
            CallAfter([this, paths] { m_arriving->Add(paths); });
        });
    return true;
}

int ToskavelApp::OnRun()
{
    if (m_statusWithoutWindow >= 0)
        return m_statusWithoutWindow;
    return wxApp::OnRun();
}

int ToskavelApp::OnExit()
{
    m_receiver.reset();
    m_arriving.reset();
    return wxApp::OnExit();
}
