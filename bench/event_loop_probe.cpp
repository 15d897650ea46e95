// Drives the real window through one run and reports the longest time the
// event loop went without serving a 10 ms timer: how long the window would
// have seemed frozen. Usage: event_loop_probe SOURCE DESTINATION WIDTH HEIGHT
// [percent]
#include <chrono>
#include <cstdio>

#include <wx/app.h>
#include <wx/log.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "batch/formats/image_handlers.h"
#include "batch/run/memory_reuse.h"
#include "main_window/toskavel_frame.h"

namespace {

using Clock = std::chrono::steady_clock;

// Fills the main window's boxes from the command line, presses its start button with a synthetic
// click and measures how late a 10 ms timer is served meanwhile. OnInit does the set-up and queues
// the click; OnTick then keeps the longest distance between two ticks until the frame reports the
// end of the run, prints it and closes the window. Both run on the GUI thread, so the time points
// they share need no lock.
class ProbeApp : public wxApp {
public:
    bool OnInit() override
    {
        if (argc < 5) {
            std::fprintf(stderr, "usage: event_loop_probe SOURCE DESTINATION WIDTH HEIGHT [percent]\n");
            return false;
        }
        wxLog::SetActiveTarget(new wxLogStderr);
        KeepFreedMemoryForReuse();
        RegisterImageHandlers();
        m_frame = new ToskavelFrame(nullptr, wxID_ANY);
        m_frame->Show();
        // In the order of the arguments SOURCE, DESTINATION, WIDTH, HEIGHT: the loop below pairs
        // box i with argv[i + 1].
        const long boxes[] = {ToskavelFrame::ID_TEXTCTRL1, ToskavelFrame::ID_TEXTCTRL2,
                              ToskavelFrame::ID_TEXTCTRL3, ToskavelFrame::ID_TEXTCTRL4};
        for (int i = 0; i < 4; ++i)
            static_cast<wxTextCtrl*>(m_frame->FindWindow(boxes[i]))->ChangeValue(argv[i + 1]);
        const bool percent = argc > 5 && argv[5] == "percent";
        static_cast<wxRadioBox*>(m_frame->FindWindow(ToskavelFrame::ID_RADIOBOX1))
            ->SetSelection(percent ? 1 : 0);

        m_timer.Bind(wxEVT_TIMER, &ProbeApp::OnTick, this);
        CallAfter([this] {
            wxCommandEvent click(wxEVT_BUTTON, ToskavelFrame::ID_BUTTON3);
            m_frame->FindWindow(ToskavelFrame::ID_BUTTON3)->ProcessWindowEvent(click);
            m_start = m_lastTick = Clock::now();
            m_timer.Start(10);
        });
        return true;
    }

private:
    void OnTick(wxTimerEvent&)
    {
        const Clock::time_point now = Clock::now();
        // The timer's own interval is included, so a smooth run reports about 10 ms, not 0. Ticks
        // at 10, 20 and 95 ms keep 75.
        m_longestGap = std::max(m_longestGap, now - m_lastTick);
        m_lastTick = now;
        if (m_frame->IsRunning())
            return;
        // Stopped before the report, so no later tick can print it again.
        m_timer.Stop();
        using ms = std::chrono::duration<double, std::milli>;
        std::printf("run: %.0f ms, longest event-loop gap: %.1f ms\n", ms(now - m_start).count(),
                    ms(m_longestGap).count());
        m_frame->Close();
    }

    ToskavelFrame* m_frame = nullptr;
    wxTimer m_timer;
    Clock::time_point m_start;
    Clock::time_point m_lastTick;
    Clock::duration m_longestGap{};
};

}  // namespace

wxIMPLEMENT_APP(ProbeApp);
