/*
 * Checks a real, shown main window through GTK and simulated key presses instead of through the
 * toolkit's own view of it. FocusedControl translates GTK's focused widget back to a window of the
 * toolkit, and the mnemonic and Tab tests compare its answer with the window they expect. Key
 * presses take effect only once events are handled, so each is followed by WaitUntil before the
 * next step. Controls are mostly looked up by window name, so renaming one means changing the
 * tables here.
 */
#include <vector>

#include <gtk/gtk.h>

#include <wx/checkbox.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "main_window/more_options_fold.h"
#include "tests/window/frame_fixture.h"

// What GTK itself says of the window: the names screen readers read, where
// the focus is, what a mnemonic reaches.

namespace {

using F = ToskavelFrame;

// The control holding GTK's focus: the innermost one around the focused
// widget (wx sees none inside a choice, GTK does).
wxWindow* FocusedControl(wxWindow& frame)
{
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(frame.GetHandle()));
    if (!focus)
        return nullptr;
    // Walks down one level at a time. `found` is the deepest match so far, and stays null if the
    // focused widget lies in none of the frame's children.
    wxWindow* found = nullptr;
    std::vector<wxWindow*> toVisit(frame.GetChildren().begin(), frame.GetChildren().end());
    while (!toVisit.empty()) {
        wxWindow* control = toVisit.back();
        toVisit.pop_back();
        GtkWidget* widget = control->GetHandle();
        // The focus may sit on a widget GTK keeps inside the control, so being an ancestor of the
        // focused widget counts as well as being it.
        if (widget && (widget == focus || gtk_widget_is_ancestor(focus, widget)))
            found = control;
        else
            continue;
        // Replaces the remaining siblings instead of adding to them: only one branch can hold the
        // focus, so the search goes on among the match's children alone.
        toVisit.assign(control->GetChildren().begin(), control->GetChildren().end());
    }
    return found;
}

wxString AccessibleNameOf(wxWindow& control)
{
    // Asks the widget that receives the control's input, which can be an inner one where the
    // control's outermost widget is just a container.
    return wxString::FromUTF8(
        atk_object_get_name(gtk_widget_get_accessible(control.GetConnectWidget())));
}

struct NameRow {
    const char* control;  // window name
    const char* said;
};

using ScreenReader = FrameTest;

TEST_F(ScreenReader, ReadsEveryBoxAndButtonByName)
{
    const NameRow rows[] = {
        {"ID_TEXTCTRL1", "Source"},
        {"ID_BUTTON1", "Choose the source folder"},
        {"SelectionList", "List..."},
        {"ID_CHECKBOX1", "Include subfolders"},
        {"ID_TEXTCTRL2", "Destination"},
        {"ID_BUTTON2", "Choose the destination folder"},
        {"NextToOriginals", "Next to the originals"},
        {"FileName", "File name"},
        {"FileNameFields", "Insert a field at the cursor"},
        {"ID_TEXTCTRL4", "Height"},
        {"ID_TEXTCTRL3", "Width"},
        {"resampling", "Resampling"},
        {"linearLight", "Linear light"},
        {"sharpen", "Sharpen"},
        {"size_choice", "Size preset"},
        {"edit_presets", "Presets..."},
        {"ID_CHOICE2", "Shape"},
        {"ID_CHECKBOX3", "Only shrink"},
        {"several_sizes", "Several sizes in one run"},
        {"ID_CHOICE1", "Save as"},
        {"atMost", "At most"},
        {"atMostKilobytes", "At most KB"},
        {"chroma", "Chroma"},
        {"printResolution", "Print at"},
        {"printResolutionDots", "Print at dpi"},
        {"convertToSrgb", "Convert colours to sRGB"},
        {"progressiveJpeg", "Progressive JPEG"},
        {"more_options", "More options"},
        {"ID_CHECKBOX4", "Remove location and private details"},
        {"keepFileDates", "Keep file dates"},
        {"preview", "Preview"},
        {"open_folder", "Open folder"},
        {"ID_BUTTON3", "Start this shit!!!"},
    };
    // A missing control ends the test, as there is nothing to ask; a wrong name is only noted, so
    // one run reports every wrong name up to there.
    for (const NameRow& row : rows) {
        wxWindow* control = frame->FindWindow(row.control);
        ASSERT_NE(control, nullptr) << row.control;
        EXPECT_EQ(AccessibleNameOf(*control), row.said) << row.control;
    }
}

struct MnemonicRow {
    char letter;
    const char* reaches;  // window name
};

using Mnemonics = FrameTest;

// Alt and a caption's letter take the focus into the box it names.
TEST_F(Mnemonics, TakeTheFocusToTheBoxTheirCaptionNames)
{
    // Simulated keys go to whichever window has the keyboard on the display, so the frame is
    // brought to the front first.
    frame->Raise();
    const MnemonicRow rows[] = {
        {'d', "ID_TEXTCTRL2"}, {'h', "ID_TEXTCTRL4"}, {'w', "ID_TEXTCTRL3"},
        {'z', "size_choice"},  {'c', "ID_RADIOBOX1"},
    };
    // Reaching the units leaves them as they are.
    auto* units = Find<wxRadioBox>(F::ID_RADIOBOX1);
    // Set to the second unit, so that a mnemonic which selected the first one on its way in would
    // show in the check after the loop.
    units->SetSelection(1);
    wxUIActionSimulator keyboard;
    for (const MnemonicRow& row : rows) {
        SCOPED_TRACE(row.letter);
        wxWindow* target = frame->FindWindow(row.reaches);
        ASSERT_NE(target, nullptr);
        // Each row starts from the start button, which no row has as its target. Otherwise a
        // letter that did nothing could pass on focus left over from before.
        frame->FindWindow("ID_BUTTON3")->SetFocus();
        ASSERT_TRUE(WaitUntil([this] { return FocusedControl(*frame) == frame->FindWindow("ID_BUTTON3"); }));
        keyboard.Char(row.letter, wxMOD_ALT);
        EXPECT_TRUE(WaitUntil([this, target] { return FocusedControl(*frame) == target; }))
            << "the focus is on "
            << (FocusedControl(*frame) ? FocusedControl(*frame)->GetName() : wxString("nothing"));
    }
    EXPECT_EQ(units->GetSelection(), 1);
}

// Alt and a check box's letter tick it.
TEST_F(Mnemonics, TickTheirCheckBox)
{
    frame->Raise();
    auto* subfolders = Find<wxCheckBox>(F::ID_CHECKBOX1);
    // The letter toggles the box, so it has to start unticked for the tick to prove anything.
    ASSERT_FALSE(subfolders->GetValue());
    wxUIActionSimulator().Char('u', wxMOD_ALT);
    EXPECT_TRUE(WaitUntil([subfolders] { return subfolders->GetValue(); }));
}

using FocusOrder = FrameTest;

// Tab goes through the groups in reading order (what goes in, where the
// copies go, the size, the several sizes, the format, then the start row,
// and "More options" under it when open), and through each group's
// controls left to right, row by row. Greyed-out and hidden controls are
// passed over.
TEST_F(FocusOrder, FollowsTheScreen)
{
    // The rows run in this order on one window: the first needs the fold closed, the second opens
    // it and nothing closes it again. The first name in a row is where the focus is placed, the
    // others are reached by Tab, so the seven names of the second row take six presses.
    const struct {
        const char* what;
        bool moreOptionsOpen;
        std::vector<wxString> expected;
    } walks[] = {
        {"folded",
         false,
         {"ID_TEXTCTRL1", "ID_BUTTON1",     "ID_CHECKBOX1", "ID_TEXTCTRL2",  "ID_BUTTON2",
          "NextToOriginals", "FileName",    "FileNameFields", "ID_TEXTCTRL4", "ID_TEXTCTRL3",
          "ID_RADIOBOX1", "resampling",     "linearLight",  "sharpen",       "size_choice",
          "ID_CHOICE2",   "ID_CHECKBOX3",   "several_sizes", "edit_presets", "ID_CHOICE1",
          "quality",      "atMost",         "chroma",       "convertToSrgb", "more_options",
          "preview",      "ID_BUTTON3"}},
        {"with More options open, from its button",
         true,
         {"more_options", "preview", "ID_BUTTON3", "ID_CHECKBOX4", "printResolution",
          "keepFileDates", "progressiveJpeg"}},
    };
    frame->Raise();
    for (const auto& walk : walks) {
        SCOPED_TRACE(walk.what);
        if (walk.moreOptionsOpen) {
            wxWindow* fold = frame->FindWindow(MoreOptionsFold::kButtonName);
            wxCommandEvent click(wxEVT_BUTTON, fold->GetId());
            click.SetEventObject(fold);
            fold->ProcessWindowEvent(click);
        }
        wxWindow* first = frame->FindWindow(walk.expected.front());
        first->SetFocus();
        ASSERT_TRUE(WaitUntil([this, first] { return FocusedControl(*frame) == first; }));
        std::vector<wxString> visited = {first->GetName()};
        wxUIActionSimulator keyboard;
        while (visited.size() < walk.expected.size()) {
            // Remembered before the key press, so that the wait below can tell when the focus has
            // moved and one press is counted for each stop.
            wxWindow* before = FocusedControl(*frame);
            keyboard.Char(WXK_TAB);
            // Focus that stays put until the wait runs out ends the walk early; the shorter list
            // then fails the comparison and shows where it got stuck.
            if (!WaitUntil([this, before] { return FocusedControl(*frame) != before; }))
                break;
            // The focus may also leave every known control, which is recorded as a stop of its own
            // and not dereferenced.
            visited.push_back(FocusedControl(*frame) ? FocusedControl(*frame)->GetName()
                                                     : "nothing");
        }
        EXPECT_EQ(visited, walk.expected);
    }
}

}  // namespace
