#include <algorithm>
#include <vector>

#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "tests/window/frame_fixture.h"
#include "tests/window/mnemonic_check.h"
#include "tests/window/press_enter.h"

namespace {

using F = ToskavelFrame;

using TabKey = FrameTest;

// Real key presses through the X server: a Tab in a number or folder box
// moves on to the next control, and never becomes part of the text.
TEST_F(TabKey, MovesTheFocusOnFromEveryBox)
{
    frame->Raise();
    wxUIActionSimulator keyboard;
    for (long id : {F::ID_TEXTCTRL1, F::ID_TEXTCTRL2, F::ID_TEXTCTRL3, F::ID_TEXTCTRL4}) {
        SCOPED_TRACE(id);
        auto* box = Find<wxTextCtrl>(id);
        box->SetFocus();
        ASSERT_TRUE(WaitUntil([box] { return wxWindow::FindFocus() == box; }));

        keyboard.Text("a");
        keyboard.Char(WXK_TAB);
        EXPECT_TRUE(WaitUntil([box] { return wxWindow::FindFocus() != box; }));
        EXPECT_EQ(box->GetValue(), "a");
    }
}

}  // namespace

namespace {

using KeyboardUse = FrameTest;

// Enter in a box presses the start button: here the empty boxes are named.
TEST_F(KeyboardUse, EnterStartsTheRun)
{
    frame->Raise();
    auto* width = Find<wxTextCtrl>(F::ID_TEXTCTRL3);
    width->SetFocus();
    ASSERT_TRUE(WaitUntil([width] { return wxWindow::FindFocus() == width; }));
    EXPECT_EQ(frame->GetDefaultItem(), frame->FindWindow(F::ID_BUTTON3));
    PressEnter(*width);
    std::vector<ShownMessage> shown;
    RunUntil([this, &shown] {
        for (ShownMessage& message : hook.TakeShown())
            shown.push_back(message);
        return !shown.empty();
    }, 5000);
    ASSERT_EQ(shown.size(), 1u) << "Enter did not start";
    EXPECT_EQ(shown[0].caption, "Error");
}

TEST_F(KeyboardUse, EveryLabelHasAMnemonic)
{
    ExpectAMnemonicOnEveryLabel(*frame);
}

// The browse buttons say which folder they choose.
TEST_F(KeyboardUse, TheBrowseButtonsSayWhatTheyChoose)
{
    EXPECT_EQ(frame->FindWindow(F::ID_BUTTON1)->GetToolTipText(), "Choose the source folder");
    EXPECT_EQ(frame->FindWindow(F::ID_BUTTON2)->GetToolTipText(),
              "Choose the destination folder");
}

}  // namespace
