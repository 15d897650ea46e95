#include <wx/evtloop.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "main_window/arriving_paths.h"
#include "tests/support/test_images.h"
#include "tests/window/frame_fixture.h"
#include "tests/window/run_gate.h"

namespace {

using F = ToskavelFrame;

// Paths arriving at a real window, with what it is asked to open recorded.
class Arriving : public FrameTest {
protected:
    Arriving() : arriving(*frame, [this](const wxArrayString& paths) { opened.push_back(paths); })
    {
    }

    // Runs an event loop of the toolkit's own for `ms` milliseconds, as the
    // program's main loop does: under Wine a timer never fired in a loop
    // made of wxYield() calls, while it does in one that waits for messages.
    static void Pass(long ms)
    {
        wxGUIEventLoop loop;
        wxTimer end;
        end.Bind(wxEVT_TIMER, [&loop](wxTimerEvent&) { loop.Exit(); });
        end.StartOnce(static_cast<int>(ms));
        loop.Run();
    }

    static wxArrayString List(std::initializer_list<const char*> paths)
    {
        wxArrayString list;
        for (const char* path : paths)
            list.Add(path);
        return list;
    }

    wxString Note() const
    {
        const wxStatusBar* bar = frame->GetStatusBar();
        return bar->GetFieldsCount() > 1 ? bar->GetStatusText(1) : wxString();
    }

    std::vector<wxArrayString> opened;
    ArrivingPaths arriving;
};

struct Burst {
    const char* what;
    std::vector<wxArrayString> arrivals;  // one after the other, quickly
    wxArrayString opened;
};

// What comes together is opened together, once: a file manager's starts, one
// per selected file, the same path twice, nothing (to the front only).
TEST_F(Arriving, PathsThatComeTogetherAreOpenedOnceTogether)
{
    const Burst bursts[] = {
        {"one start", {List({"/p/a.jpg", "/p/b.jpg"})}, List({"/p/a.jpg", "/p/b.jpg"})},
        {"one start per file",
         {List({"/p/a.jpg"}), List({"/q/b.jpg"}), List({"/p/c.jpg"})},
         List({"/p/a.jpg", "/q/b.jpg", "/p/c.jpg"})},
        {"a path twice", {List({"/p/a.jpg"}), List({"/p/a.jpg", "/p/b.jpg"})},
         List({"/p/a.jpg", "/p/b.jpg"})},
        {"with starts without paths", {List({}), List({"/p/a.jpg"}), List({})},
         List({"/p/a.jpg"})},
    };
    for (const Burst& burst : bursts) {
        SCOPED_TRACE(burst.what);
        opened.clear();
        for (const wxArrayString& paths : burst.arrivals) {
            arriving.Add(paths);
            Pass(ArrivingPaths::kQuietMs / 3);
        }
        Pass(ArrivingPaths::kQuietMs * 2);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], burst.opened);
        Pass(ArrivingPaths::kTogetherMs);  // the next row is a burst of its own
    }
}

// A selection of ten thousand files, each handed over twice, is gathered
// once each, in order, without comparing every path with every other.
TEST_F(Arriving, TenThousandPathsAreGatheredOnceEach)
{
    wxArrayString paths;
    for (int i = 0; i < 10000; ++i)
        paths.Add(wxString::Format("/p/%d.jpg", i));
    arriving.Add(paths);
    arriving.Add(paths);
    Pass(ArrivingPaths::kQuietMs * 2);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], paths);
}

TEST_F(Arriving, NoPathsOpenNothing)
{
    arriving.Add(List({}));
    Pass(ArrivingPaths::kQuietMs * 2);
    EXPECT_TRUE(opened.empty());
}

// A burst long after the last one replaces it; a straggler of a burst
// already opened joins it.
TEST_F(Arriving, ALaterStartReplacesAndAStragglerJoins)
{
    arriving.Add(List({"/p/a.jpg"}));
    Pass(ArrivingPaths::kQuietMs * 2);
    arriving.Add(List({"/p/b.jpg"}));
    Pass(ArrivingPaths::kQuietMs + 100);
    Pass(ArrivingPaths::kTogetherMs + 100);
    arriving.Add(List({"/p/c.jpg"}));
    Pass(ArrivingPaths::kQuietMs * 2);
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[1], List({"/p/a.jpg", "/p/b.jpg"}));
    EXPECT_EQ(opened[2], List({"/p/c.jpg"}));
}

// During a run the window keeps it: the paths wait, the status bar says so,
// and they are opened when the run ends.
TEST_F(Arriving, DuringARunPathsWaitAndTheWindowSaysSo)
{
    TempDir source, destination;
    const size_t files = 4;
    for (size_t i = 0; i < files; ++i)
        WriteTestImage(source.File(wxString::Format("photo%zu.png", i)), 64, 48,
                       wxBITMAP_TYPE_PNG);
    Find<wxTextCtrl>(F::ID_TEXTCTRL1)->ChangeValue(source.Path());
    Find<wxTextCtrl>(F::ID_TEXTCTRL2)->ChangeValue(destination.Path());
    Find<wxTextCtrl>(F::ID_TEXTCTRL3)->ChangeValue("50");
    Find<wxTextCtrl>(F::ID_TEXTCTRL4)->ChangeValue("50");
    // Held at its first files until the paths have arrived and been told of.
    RunGate gate(*frame);
    Click(F::ID_BUTTON3);
    ASSERT_TRUE(frame->IsRunning());

    arriving.Add(List({"/p/a.jpg"}));
    arriving.Add(List({"/p/b.jpg"}));
    Pass(ArrivingPaths::kQuietMs + 100);
    ASSERT_TRUE(frame->IsRunning()) << "the run ended while held";
    EXPECT_TRUE(opened.empty()) << "opened during the run";
    EXPECT_EQ(Note(), "2 new items open when this run ends");

    gate.Open();
    wxStopWatch clock;
    while (frame->IsRunning() && clock.Time() < 60000)
        Pass(20);
    Pass(ArrivingPaths::kQuietMs * 2);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], List({"/p/a.jpg", "/p/b.jpg"}));
    EXPECT_EQ(Note(), "");
    EXPECT_TRUE(frame->GetStatusBar()->GetStatusText(0).StartsWith("Finish")) << frame->GetStatusBar()->GetStatusText(0);
    EXPECT_EQ(destination.Names().size(), files) << "the run was disturbed";
}

}  // namespace
