/*
 * Checks the main window from outside: its identifiers, its least size, the kinds, names, texts
 * and places of its first controls, and its mode box, status bar and menus. The FrameLayout tests
 * take the fixture's frame and compare it with tables of expected rows or look at its geometry.
 * Places are mostly checked as relations (left of, below, on one centre) instead of fixed pixel
 * positions, so they can hold at other font sizes and scales. The checks for clipped texts and
 * small screens are shared with the language tests through layout_check.h.
 */
#include <algorithm>
#include <cstdlib>
#include <memory>

#include <wx/accel.h>
#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/menu.h>
#include <wx/radiobox.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include "tests/window/frame_fixture.h"
#include "tests/window/layout_check.h"

namespace {

using F = ToskavelFrame;

TEST(Identifiers, AreConsecutiveInTheirFixedOrder)
{
    // The order of this list is the rule: each value must be one more than the one before it. The
    // first value itself is not fixed, so the block may move as a whole, but nothing may be
    // inserted or reordered inside it.
    const long ids[] = {F::ID_TEXTCTRL1,   F::ID_TEXTCTRL2,   F::ID_BUTTON2,   F::ID_STATICTEXT1,
                        F::ID_STATICTEXT2, F::ID_STATICTEXT3, F::ID_STATICTEXT4, F::ID_TEXTCTRL3,
                        F::ID_TEXTCTRL4,   F::ID_BUTTON3,     F::ID_BUTTON1,   F::ID_RADIOBOX1,
                        F::idMenuQuit,     F::idMenuAbout,    F::ID_STATUSBAR1};
    // Starts at 1 because each entry is compared with its predecessor. The message counts from
    // one, so a gap before ids[1] is reported as identifier 2.
    for (size_t i = 1; i < WXSIZEOF(ids); ++i)
        EXPECT_EQ(ids[i], ids[i - 1] + 1) << "identifier " << i + 1;
}

using FrameLayout = FrameTest;

// The least size holds every control; the user may make the window larger,
// never smaller.
TEST_F(FrameLayout, IsAResizableFrameThatHoldsEveryControlAtItsLeast)
{
    EXPECT_EQ(frame->GetTitle(), "Toskavel");
    EXPECT_EQ(frame->GetName(), "id");
    EXPECT_EQ(frame->GetWindowStyleFlag(), wxDEFAULT_FRAME_STYLE);
    EXPECT_EQ(frame->GetBackgroundColour(),
              wxSystemSettings::GetColour(wxSYS_COLOUR_INACTIVEBORDER));
    // Read before any resizing, so it is the size the window opens with, and the steps below are
    // measured from it.
    const wxSize least = frame->GetSize();
    EXPECT_EQ(frame->GetMinSize(), least);
    // wxDefaultSize is -1 by -1, which means no upper limit.
    EXPECT_EQ(frame->GetMaxSize(), wxDefaultSize);

    frame->SetSize(least.x + 200, least.y + 100);
    // The window system may apply a new size only after events have been handled, hence the wait.
    // The layout checks that follow are about the larger size, so the test stops here if it never
    // comes.
    ASSERT_TRUE(WaitUntil([&] { return frame->GetSize() == wxSize(least.x + 200, least.y + 100); }));
    ExpectEveryTextFits(*frame);
    const wxRect source = Find<wxTextCtrl>(F::ID_TEXTCTRL1)->GetRect();
    EXPECT_GE(source.width, 200) << "the source box grows with the window";
    frame->SetSize(least.x - 100, least.y - 100);
    // The result is not tested here: if the frame does not return to its least size, the
    // comparison below fails and prints the size it has.
    WaitUntil([&] { return frame->GetSize() == least; });
    EXPECT_EQ(frame->GetSize(), least);
}

// Also run with the desktop's text at 150% and at GDK_SCALE=2 (see
// tests/CMakeLists.txt): every text still shows whole.
TEST_F(FrameLayout, EveryTextFitsAtTheDesktopsFontSize)
{
    ExpectEveryTextFits(*frame);
}

// A laptop's screen at 100%, a 1600 x 900 one at 200%, with room for a title bar.
TEST_F(FrameLayout, LeastSizeFitsSmallScreens)
{
    ExpectLeastSizeFitsSmallScreens(*frame);
}

// In a row, a caption stands left of what it names, centred on it; the
// browse buttons right of their boxes, centred on them.
void ExpectBeside(const wxWindow* left, const wxWindow* right)
{
    SCOPED_TRACE(left->GetName() + " beside " + right->GetName());
    // GetRect is relative to the parent, so the two windows must be siblings for the comparison to
    // mean anything.
    const wxRect a = left->GetRect();
    const wxRect b = right->GetRect();
    // GetRight is the last column inside the rectangle, so windows that touch still pass: x 10 and
    // width 50 give 59, and a neighbour may start at 60.
    EXPECT_LT(a.GetRight(), b.x);
    // Halving odd heights rounds down, so centres may differ by one pixel: y 10 with height 17
    // gives 18, y 7 with height 24 gives 19, and that passes.
    EXPECT_LE(std::abs((a.y + a.height / 2) - (b.y + b.height / 2)), 1) << "not on one centre";
}

struct ControlRow {
    long id;
    const char* name;
    // Compared through IsKindOf, so a class derived from this one is accepted too, provided it has
    // wxWidgets' class information.
    wxClassInfo* kind;
    const char* text;  // label, or a text box's contents
};

TEST_F(FrameLayout, TheFirstControlsKeepTheirKindsNamesAndTexts)
{
    const ControlRow rows[] = {
        {F::ID_TEXTCTRL1, "ID_TEXTCTRL1", wxCLASSINFO(wxTextCtrl), ""},
        {F::ID_TEXTCTRL2, "ID_TEXTCTRL2", wxCLASSINFO(wxTextCtrl), ""},
        {F::ID_BUTTON2, "ID_BUTTON2", wxCLASSINFO(wxButton), "..."},
        {F::ID_STATICTEXT1, "ID_STATICTEXT1", wxCLASSINFO(wxStaticText), "Source:"},
        {F::ID_STATICTEXT2, "ID_STATICTEXT2", wxCLASSINFO(wxStaticText), "Destination:"},
        {F::ID_STATICTEXT3, "ID_STATICTEXT3", wxCLASSINFO(wxStaticText), "Height:"},
        {F::ID_STATICTEXT4, "ID_STATICTEXT4", wxCLASSINFO(wxStaticText), "Width:"},
        {F::ID_TEXTCTRL3, "ID_TEXTCTRL3", wxCLASSINFO(wxTextCtrl), ""},
        {F::ID_TEXTCTRL4, "ID_TEXTCTRL4", wxCLASSINFO(wxTextCtrl), ""},
        {F::ID_BUTTON3, "ID_BUTTON3", wxCLASSINFO(wxButton), "Start this shit!!!"},
        {F::ID_BUTTON1, "ID_BUTTON1", wxCLASSINFO(wxButton), "..."},
        {F::ID_RADIOBOX1, "ID_RADIOBOX1", wxCLASSINFO(wxRadioBox), "Choice:"},
    };
    for (const ControlRow& row : rows) {
        SCOPED_TRACE(row.name);
        wxWindow* control = frame->FindWindow(row.id);
        // The lines below use the pointer, so a missing control ends the whole test, not just this
        // row.
        ASSERT_NE(control, nullptr);
        // Being a direct child also puts the control's rectangle in the frame's client
        // coordinates, which the containment check at the end of the loop needs.
        EXPECT_EQ(control->GetParent(), frame.get());
        EXPECT_EQ(control->GetName(), row.name);
        EXPECT_TRUE(control->IsKindOf(row.kind));
        // A text box's contents are its value, not its label, so the two cases read the text
        // differently.
        if (auto* box = dynamic_cast<wxTextCtrl*>(control)) {
            EXPECT_EQ(box->GetValue(), row.text);
            EXPECT_FALSE(box->HasFlag(wxTE_PROCESS_TAB)) << "Tab moves on";
        } else {
            // Labels may carry an "&" for their Alt letter; it is stripped so that the table can
            // hold the plain words.
            EXPECT_EQ(wxControl::RemoveMnemonics(control->GetLabel()), row.text);
        }
        EXPECT_TRUE(wxRect(frame->GetClientSize()).Contains(control->GetRect()));
    }
}

// The first controls' order kept: the source, then the destination, then the size
// row, Height before Width, and the start button last, under everything.
TEST_F(FrameLayout, TheFirstRowsKeepTheirOrderWithCaptionsOnTheirBoxesCentres)
{
    const auto at = [this](long id) { return frame->FindWindow(id); };
    // The numbers cross over: the source box goes with ID_BUTTON1, the destination box with
    // ID_BUTTON2.
    ExpectBeside(at(F::ID_STATICTEXT1), at(F::ID_TEXTCTRL1));
    ExpectBeside(at(F::ID_TEXTCTRL1), at(F::ID_BUTTON1));
    ExpectBeside(at(F::ID_STATICTEXT2), at(F::ID_TEXTCTRL2));
    ExpectBeside(at(F::ID_TEXTCTRL2), at(F::ID_BUTTON2));
    // Height's box is ID_TEXTCTRL4 and Width's is ID_TEXTCTRL3. Each call's right window is the
    // next call's left one, so these four calls together fix the order of the whole row: Height,
    // its box, Width, its box, the mode box.
    ExpectBeside(at(F::ID_STATICTEXT3), at(F::ID_TEXTCTRL4));
    ExpectBeside(at(F::ID_TEXTCTRL4), at(F::ID_STATICTEXT4));
    ExpectBeside(at(F::ID_STATICTEXT4), at(F::ID_TEXTCTRL3));
    ExpectBeside(at(F::ID_TEXTCTRL3), at(F::ID_RADIOBOX1));
    // The browse buttons as high as their boxes or lower, not taller.
    for (long button : {F::ID_BUTTON1, F::ID_BUTTON2})
        EXPECT_LE(at(button)->GetSize().y, at(F::ID_TEXTCTRL1)->GetSize().y + 8);

    const wxRect source = at(F::ID_TEXTCTRL1)->GetRect();
    const wxRect destination = at(F::ID_TEXTCTRL2)->GetRect();
    // Either arrangement will do: the destination to the right of the source on the same row, or
    // on a row below it.
    EXPECT_TRUE(destination.x > source.GetRight() || destination.y > source.GetBottom())
        << "the destination after the source";
    // The Height box stands for its whole row, whose other controls were tied to its centre above.
    const wxRect sizeRow = at(F::ID_TEXTCTRL4)->GetRect();
    EXPECT_GT(sizeRow.y, std::max(source.GetBottom(), destination.GetBottom()));
    const wxRect start = at(F::ID_BUTTON3)->GetRect();
    for (wxWindow* control : PlacedControls(*frame)) {
        // The start button's own row: "More options", "Preview", the bar and
        // the summary.
        const wxString name = control->GetName();
        // Controls that share the start button's row are left out by identifier or name. A control
        // added to that row needs an exception here, or the test fails.
        if (control->IsShown() && control != at(F::ID_BUTTON3) && control != at(F::ID_GAUGE1) &&
            name != "run_summary" && name != "open_folder" && !name.StartsWith("more_options") &&
            name != "preview") {
            EXPECT_GT(start.y, control->GetRect().GetBottom()) << name;
        }
    }
}

TEST_F(FrameLayout, ModeBoxOffersPixelAbovePercentage)
{
    auto* modes = Find<wxRadioBox>(F::ID_RADIOBOX1);
    ASSERT_NE(modes, nullptr);
    ASSERT_EQ(modes->GetCount(), 2u);
    EXPECT_EQ(modes->GetString(0), "Pixel");
    EXPECT_EQ(modes->GetString(1), "Percentage");
    // With a single column the items are stacked, which puts item 0 above item 1.
    EXPECT_EQ(modes->GetColumnCount(), 1u);
    EXPECT_EQ(modes->GetSelection(), 0);
}

TEST_F(FrameLayout, StatusBarHasOneFieldAndNoGrip)
{
    wxStatusBar* bar = frame->GetStatusBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetId(), F::ID_STATUSBAR1);
    EXPECT_EQ(bar->GetName(), "ID_STATUSBAR1");
    EXPECT_EQ(bar->GetFieldsCount(), 1);
    // The default style of a wxWidgets status bar includes the grip, so the bar has to be created
    // with a style that leaves it out.
    EXPECT_FALSE(bar->HasFlag(wxSTB_SIZEGRIP));
    EXPECT_EQ(bar->GetStatusText(), "");
}

struct MenuRow {
    long id;
    // The menu's position in the menu bar, counted from 0.
    size_t menu;
    const char* title;
    // The full label, with a tab between the words and the accelerator.
    const char* text;
    const char* help;
    int accelFlags;
    int accelKey;
};

TEST_F(FrameLayout, MenuItemsCarryTheirTextsAcceleratorsAndHelp)
{
    const MenuRow rows[] = {
        {F::idMenuQuit, 0, "&File", "Quit\tAlt-F4", "Quit the application", wxACCEL_ALT, WXK_F4},
        {F::idMenuAbout, 1, "Help", "About\tF1", "Show info about this application",
         wxACCEL_NORMAL, WXK_F1},
    };
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    // One row per menu, and one item per menu below: a new menu or item needs a change to this
    // table and its checks.
    ASSERT_EQ(bar->GetMenuCount(), WXSIZEOF(rows));
    for (const MenuRow& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(bar->GetMenuLabel(row.menu), row.title);
        wxMenu* menu = bar->GetMenu(row.menu);
        ASSERT_EQ(menu->GetMenuItemCount(), 1u);
        const wxMenuItem* item = menu->FindItemByPosition(0);
        EXPECT_EQ(item->GetId(), row.id);
        EXPECT_EQ(item->GetKind(), wxITEM_NORMAL);
        EXPECT_EQ(item->GetItemLabel(), row.text);
        EXPECT_EQ(item->GetHelp(), row.help);
        // GetAccel builds a new entry from the part of the label after the tab, and the caller
        // owns it. "Quit\tAlt-F4" yields wxACCEL_ALT with WXK_F4; a label without an accelerator
        // yields null.
        std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
        ASSERT_NE(accel, nullptr);
        EXPECT_EQ(accel->GetFlags(), row.accelFlags);
        EXPECT_EQ(accel->GetKeyCode(), row.accelKey);

        // Highlighting the item shows its help in the status bar.
        wxMenuEvent highlight(wxEVT_MENU_HIGHLIGHT, row.id, menu);
        // Handled before the call returns, so the text can be read at once. The two helps differ,
        // so the first row's text left in the bar could not pass for the second's.
        frame->ProcessWindowEvent(highlight);
        EXPECT_EQ(frame->GetStatusBar()->GetStatusText(), row.help);
    }
}

}  // namespace
