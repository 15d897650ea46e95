#include <algorithm>
#include <vector>

#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "tests/window/frame_fixture.h"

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
