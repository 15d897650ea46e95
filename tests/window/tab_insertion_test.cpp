/*
 * Sends simulated key presses to the text boxes and checks that Tab is typed as a character while
 * Ctrl+Tab moves the focus. Keys go to whatever holds the focus, so each test raises the window
 * and waits for the focus before typing.
 */
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "tests/window/frame_fixture.h"

namespace {

using F = ToskavelFrame;

using TabKey = FrameTest;

// Real key presses through the X server: wxGTK moves the focus on Tab unless
// the box takes the key itself.
TEST_F(TabKey, InsertsATabAndKeepsTheFocusInEveryBox)
{
    frame->Raise();
    wxUIActionSimulator keyboard;
    for (long id : {F::ID_TEXTCTRL1, F::ID_TEXTCTRL2, F::ID_TEXTCTRL3, F::ID_TEXTCTRL4}) {
        SCOPED_TRACE(id);
        auto* box = Find<wxTextCtrl>(id);
        box->SetFocus();
        ASSERT_TRUE(WaitUntil([box] { return wxWindow::FindFocus() == box; }));

        // The letters on both sides show where the tab landed and that the next key still reached
        // this box.
        keyboard.Text("a");
        keyboard.Char(WXK_TAB);
        keyboard.Text("b");
        EXPECT_TRUE(WaitUntil([box] { return box->GetValue() == "a\tb"; })) << box->GetValue();
        EXPECT_EQ(wxWindow::FindFocus(), box);
    }
}

TEST_F(TabKey, CtrlTabStillMovesTheFocusOn)
{
    frame->Raise();
    auto* box = Find<wxTextCtrl>(F::ID_TEXTCTRL1);
    box->SetFocus();
    ASSERT_TRUE(WaitUntil([box] { return wxWindow::FindFocus() == box; }));

    wxUIActionSimulator().Char(WXK_TAB, wxMOD_CONTROL);
    EXPECT_TRUE(WaitUntil([box] { return wxWindow::FindFocus() != box; }));
    EXPECT_EQ(box->GetValue(), "");
}

}  // namespace
