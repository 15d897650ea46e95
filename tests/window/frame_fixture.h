#pragma once

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "main_window/problems_dialog.h"
#include "main_window/toskavel_frame.h"
#include "tests/support/wx_test_environment.h"

// Lets the toolkit handle the simulated input until `done` or a timeout,
// counted in time rather than turns: on a busy machine the display server
// can take seconds to move the focus or a window.
template <class Done>
bool WaitUntil(Done done)
{
    wxStopWatch clock;
    while (!done() && clock.Time() < 10000) {
        wxYield();
        wxMilliSleep(10);
    }
    return done();
}

struct ShownMessage {
    wxString message;
    wxString caption;
    long style = 0;  // the buttons, the default one and the icon
    std::vector<wxString> lines;  // the problems window's files and reasons
};

// Answers every modal dialog at once, so no test can hang on one: message
// boxes are recorded and confirmed (or answered as a test asked), anything
// else fails the test.
class AnsweringHook : public wxModalDialogHook {
public:
    AnsweringHook() { Register(); }

    std::vector<ShownMessage> TakeShown() { return std::move(m_shown); }
    // The next message box is answered with `answer` (wxID_YES, wxID_CANCEL...).
    void AnswerNext(int answer) { m_answers.push_back(answer); }
    // Dialogs of the program's own (not message boxes) are handed to
    // `answer`, which does what the user would and says how the dialog ends.
    using DialogAnswer = std::function<int(wxDialog& dialog)>;
    void AnswerDialogsWith(DialogAnswer answer) { m_answerDialog = std::move(answer); }

protected:
    int Enter(wxDialog* dialog) override
    {
        if (auto* problems = dynamic_cast<ProblemsDialog*>(dialog)) {
            m_shown.push_back({problems->Headline(), problems->GetTitle(),
                               problems->AllWritten() ? wxICON_WARNING : wxICON_ERROR,
                               problems->Lines()});
            return wxID_OK;
        }
        auto* box = dynamic_cast<wxMessageDialogBase*>(dialog);
        if (!box && m_answerDialog)
            return m_answerDialog(*dialog);
        if (!box) {
            ADD_FAILURE() << "unexpected dialog: " << dialog->GetTitle();
            return wxID_CANCEL;
        }
        m_shown.push_back({box->GetMessage(), box->GetCaption(), box->GetMessageDialogStyle(), {}});
        if (m_answers.empty())
            return wxID_OK;
        const int answer = m_answers.front();
        m_answers.erase(m_answers.begin());
        return answer;
    }

private:
    std::vector<ShownMessage> m_shown;
    std::vector<int> m_answers;
    DialogAnswer m_answerDialog;
};

// A real main window, shown, with dialogs answered, the log captured and a
// settings store of its own, empty at the start of each test.
// Every message box a test causes must be claimed with TakeShown().
class FrameTest : public ::testing::Test {
protected:
    FrameTest() : frame(new ToskavelFrame(nullptr, wxID_ANY)) { frame->Show(); }

    ~FrameTest() override
    {
        if (frame)
            frame->Destroy();
        wxTheApp->ProcessIdle();  // deletes what was destroyed
    }

    void TearDown() override
    {
        for (const ShownMessage& m : hook.TakeShown())
            ADD_FAILURE() << "unclaimed message box \"" << m.caption << "\": " << m.message;
    }

    template <class Control>
    Control* Find(long id) const
    {
        auto* control = dynamic_cast<Control*>(frame->FindWindow(id));
        EXPECT_NE(control, nullptr) << "no such control: " << id;
        return control;
    }

    // As a mouse click does: the button's event travels up to the frame.
    void Click(long buttonId)
    {
        wxWindow* button = frame->FindWindow(buttonId);
        ASSERT_NE(button, nullptr);
        wxCommandEvent click(wxEVT_BUTTON, buttonId);
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
    }

    // Lets queued events (the run's reports) through until `done` holds;
    // false if it still does not after 30 seconds.
    static bool ProcessEventsUntil(const std::function<bool()>& done)
    {
        wxStopWatch clock;
        while (!done()) {
            if (clock.Time() > 30000)
                return false;
            wxTheApp->ProcessPendingEvents();
            wxMilliSleep(2);
        }
        return true;
    }

    // Runs an event loop of the toolkit's own, as the program's main loop
    // does (under Wine a timer never fires in a loop of wxYield() calls),
    // until `done` or 30 seconds.
    static bool RunUntil(const std::function<bool()>& done, long milliseconds = 30000)
    {
        wxGUIEventLoop loop;
        wxTimer check;
        wxStopWatch clock;
        check.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (done() || clock.Time() > milliseconds)
                loop.Exit();
        });
        check.Start(10);
        loop.Run();
        return done();
    }

    // Clicks start and waits for the run to end.
    void RunBatchToTheEnd()
    {
        Click(ToskavelFrame::ID_BUTTON3);
        ASSERT_TRUE(ProcessEventsUntil([this] { return !frame->IsRunning(); }))
            << "the run did not end";
    }

    TemporaryConfig settings;
    AnsweringHook hook;
    LogCapture log;
    wxWeakRef<ToskavelFrame> frame;
};
