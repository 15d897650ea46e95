/*
 * Checks the freshly built main window against tables of expected values: identifiers, sizes,
 * control positions, texts and menus. Each test on the fixture gets a new window and an empty
 * settings store, so what is compared is the default state. The identifier test needs no window.
 * Positions are compared as exact pixels, while the test meant for enlarged text uses lower bounds
 * and the shared text-fit check instead.
 */
#include <memory>

#include <wx/accel.h>
#include <wx/button.h>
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

// The order is part of the check: swapping two identifiers fails it just as a gap does. It differs
// from the order on screen, so a new identifier can't be slotted in where its control happens to
// sit.
TEST(Identifiers, AreConsecutiveInTheirFixedOrder)
{
    const long ids[] = {F::ID_TEXTCTRL1,   F::ID_TEXTCTRL2,   F::ID_BUTTON2,   F::ID_STATICTEXT1,
                        F::ID_STATICTEXT2, F::ID_STATICTEXT3, F::ID_STATICTEXT4, F::ID_TEXTCTRL3,
                        F::ID_TEXTCTRL4,   F::ID_BUTTON3,     F::ID_BUTTON1,   F::ID_RADIOBOX1,
                        F::idMenuQuit,     F::idMenuAbout,    F::ID_STATUSBAR1};
    // Starts at 1 because each value is compared with the one before it. The failure text counts
    // from one, so a mismatch at i = 1 names identifier 2, ID_TEXTCTRL2.
    for (size_t i = 1; i < WXSIZEOF(ids); ++i)
        EXPECT_EQ(ids[i], ids[i - 1] + 1) << "identifier " << i + 1;
}

using FrameLayout = FrameTest;

// 690 x 420 holds the first controls; the output's choices widen it.
TEST_F(FrameLayout, IsAFixedFrameWithA420HighInnerAreaAtLeast690Wide)
{
    EXPECT_EQ(frame->GetTitle(), "Toskavel");
    EXPECT_EQ(frame->GetName(), "id");
    EXPECT_EQ(frame->GetWindowStyleFlag(), wxDEFAULT_FRAME_STYLE);
    EXPECT_EQ(frame->GetBackgroundColour(),
              wxSystemSettings::GetColour(wxSYS_COLOUR_INACTIVEBORDER));
    const wxSize inner = frame->GetClientSize();
    EXPECT_EQ(inner.y, 420);
    EXPECT_GE(inner.x, 690);
    // Equal minimum and maximum sizes are what fix the frame, as its style is the default,
    // resizable one.
    EXPECT_EQ(frame->GetMinSize(), frame->GetSize());
    EXPECT_EQ(frame->GetMaxSize(), frame->GetSize());

    // The request is larger than the maximum in both directions, so it must be cut back to the
    // size the window already has.
    frame->SetSize(1200, 600);
    EXPECT_EQ(frame->GetClientSize(), inner);
}

// Also run with the desktop's text at 150% (see tests/CMakeLists.txt): the
// controls then move and the window grows, so that every text still shows
// whole.
TEST_F(FrameLayout, EveryTextFitsAtTheDesktopsFontSize)
{
    // Only lower bounds here, unlike the exact height of 420 in the test above, because larger
    // text may make the window grow both ways.
    EXPECT_GE(frame->GetClientSize().x, 690);
    EXPECT_GE(frame->GetClientSize().y, 420);
    EXPECT_EQ(frame->GetMinSize(), frame->GetSize());
    EXPECT_EQ(frame->GetMaxSize(), frame->GetSize());
    ExpectEveryTextFits(*frame);
}

struct ControlRow {
    long id;
    const char* name;
    // The wx class expected of the control, compared through IsKindOf, so a subclass passes as
    // well.
    wxClassInfo* kind;
    const char* text;  // label, or a text box's contents
    wxPoint position;
    wxSize size;  // wxDefaultSize: the toolkit's
};

TEST_F(FrameLayout, EveryControlSitsAtItsPlace)
{
    // The numbers of the two small boxes run against the reading order: "Height:" at x = 16 stands
    // before ID_TEXTCTRL4 at x = 80, and "Width:" at x = 184 before ID_TEXTCTRL3 at x = 240. Code
    // that reads the sizes has to follow the positions, not the numbering.
    const ControlRow rows[] = {
        {F::ID_TEXTCTRL1, "ID_TEXTCTRL1", wxCLASSINFO(wxTextCtrl), "", {112, 24}, {432, 25}},
        {F::ID_TEXTCTRL2, "ID_TEXTCTRL2", wxCLASSINFO(wxTextCtrl), "", {112, 64}, {432, 25}},
        {F::ID_BUTTON2, "ID_BUTTON2", wxCLASSINFO(wxButton), "...", {568, 64}, wxDefaultSize},
        {F::ID_STATICTEXT1, "ID_STATICTEXT1", wxCLASSINFO(wxStaticText), "Source:", {8, 32},
         wxDefaultSize},
        {F::ID_STATICTEXT2, "ID_STATICTEXT2", wxCLASSINFO(wxStaticText), "Destination:", {8, 64},
         wxDefaultSize},
        {F::ID_STATICTEXT3, "ID_STATICTEXT3", wxCLASSINFO(wxStaticText), "Height:", {16, 104},
         wxDefaultSize},
        {F::ID_STATICTEXT4, "ID_STATICTEXT4", wxCLASSINFO(wxStaticText), "Width:", {184, 104},
         wxDefaultSize},
        {F::ID_TEXTCTRL3, "ID_TEXTCTRL3", wxCLASSINFO(wxTextCtrl), "", {240, 104}, wxDefaultSize},
        {F::ID_TEXTCTRL4, "ID_TEXTCTRL4", wxCLASSINFO(wxTextCtrl), "", {80, 104}, wxDefaultSize},
        {F::ID_BUTTON3, "ID_BUTTON3", wxCLASSINFO(wxButton), "Start this shit!!!", {512, 104},
         wxDefaultSize},
        {F::ID_BUTTON1, "ID_BUTTON1", wxCLASSINFO(wxButton), "...", {568, 24}, wxDefaultSize},
        {F::ID_RADIOBOX1, "ID_RADIOBOX1", wxCLASSINFO(wxRadioBox), "Choice:", {350, 88},
         wxDefaultSize},
    };
    for (const ControlRow& row : rows) {
        SCOPED_TRACE(row.name);
        wxWindow* control = frame->FindWindow(row.id);
        ASSERT_NE(control, nullptr);
        // FindWindow searches all descendants, so this also proves that the control sits directly
        // on the frame, which makes its position relative to the frame's inner area.
        EXPECT_EQ(control->GetParent(), frame.get());
        EXPECT_EQ(control->GetName(), row.name);
        EXPECT_TRUE(control->IsKindOf(row.kind));
        EXPECT_EQ(control->GetPosition(), row.position);
        // A default size depends on the theme and font, so only the two path boxes have a fixed
        // one to compare.
        if (row.size != wxDefaultSize) {
            EXPECT_EQ(control->GetSize(), row.size);
        }
        // What a text box holds is its value, not its label, so the row's text is read differently
        // for it.
        if (auto* box = dynamic_cast<wxTextCtrl*>(control)) {
            EXPECT_EQ(box->GetValue(), row.text);
            EXPECT_TRUE(box->HasFlag(wxTE_PROCESS_TAB));
        } else {
            EXPECT_EQ(control->GetLabel(), row.text);
        }
        // Nothing may stick out of the inner area.
        EXPECT_TRUE(wxRect(frame->GetClientSize()).Contains(control->GetRect()));
    }
}

TEST_F(FrameLayout, ModeBoxOffersPixelAbovePercentage)
{
    auto* modes = Find<wxRadioBox>(F::ID_RADIOBOX1);
    ASSERT_NE(modes, nullptr);
    ASSERT_EQ(modes->GetCount(), 2u);
    EXPECT_EQ(modes->GetString(0), "Pixel");
    EXPECT_EQ(modes->GetString(1), "Percentage");
    EXPECT_EQ(modes->GetColumnCount(), 1u);
    // Index 0, "Pixel", must be selected before the user touches anything.
    EXPECT_EQ(modes->GetSelection(), 0);
}

TEST_F(FrameLayout, StatusBarHasOneFieldAndNoGrip)
{
    wxStatusBar* bar = frame->GetStatusBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetId(), F::ID_STATUSBAR1);
    EXPECT_EQ(bar->GetName(), "ID_STATUSBAR1");
    EXPECT_EQ(bar->GetFieldsCount(), 1);
    EXPECT_FALSE(bar->HasFlag(wxSTB_SIZEGRIP));
    EXPECT_EQ(bar->GetStatusText(), "");
}

struct MenuRow {
    long id;
    // Position of the menu in the menu bar, counted from 0.
    size_t menu;
    const char* title;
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
    // Each row stands for a whole menu with a single item, so the number of rows is also the
    // number of menus. A second item in a menu would need this and the item count below changed.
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
        // GetAccel() returns a new object that the caller owns, or null when the label holds no
        // accelerator after its tab.
        std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
        ASSERT_NE(accel, nullptr);
        EXPECT_EQ(accel->GetFlags(), row.accelFlags);
        EXPECT_EQ(accel->GetKeyCode(), row.accelKey);

        // Highlighting the item shows its help in the status bar.
        wxMenuEvent highlight(wxEVT_MENU_HIGHLIGHT, row.id, menu);
        // The event is sent to the frame directly, so no menu has to open. The two help texts
        // differ, so the second row passes only if the first text was replaced.
        frame->ProcessWindowEvent(highlight);
        EXPECT_EQ(frame->GetStatusBar()->GetStatusText(), row.help);
    }
}

}  // namespace
