/*
 * Drives the folder buttons and menu commands of a real window and checks what they leave behind.
 * A click goes through the frame's handler to the installed folder asker, where FakeUser answers
 * in place of a modal dialog, and the result is read back from the text box. The menu tests send
 * commands straight to the frame and look at the recorded message box or at the window's
 * disappearance.
 */
#include <wx/dirdlg.h>
#include <wx/filefn.h>
#include <wx/textctrl.h>

#include "tests/window/frame_fixture.h"

namespace {

using F = ToskavelFrame;
const wxString kSep(wxFILE_SEP_PATH);

// Stands in for the user in front of the folder dialog.
struct FakeUser {
    bool confirms = true;
    wxString folder;
    // Dialogs in the order they were presented, not owned here; the tests compare the pointers to
    // tell them apart.
    std::vector<wxDirDialog*> asked;

    F::FolderAsker Asker()
    {
        // The lambda holds a pointer to this object, so a change to `confirms` or `folder` takes
        // effect at the next click without installing it again.
        return [this](wxDirDialog& dialog, wxString& chosen) {
            asked.push_back(&dialog);
            if (confirms)
                chosen = folder;
            return confirms;
        };
    }
};

struct PickerRow {
    long button;
    long box;
};

class Pickers : public FrameTest {
protected:
    Pickers() { frame->SetFolderAsker(user.Asker()); }

    // Not at namespace scope: the identifiers get their values during static
    // initialisation, in another file.
    const PickerRow source{F::ID_BUTTON1, F::ID_TEXTCTRL1};
    const PickerRow destination{F::ID_BUTTON2, F::ID_TEXTCTRL2};

    // Each pick overwrites the box, so calls can follow one another on the same window.
    wxString Pick(const PickerRow& row, const wxString& folder)
    {
        user.folder = folder;
        Click(row.button);
        auto* box = Find<wxTextCtrl>(row.box);
        return box ? box->GetValue() : wxString();
    }

    FakeUser user;
};

TEST_F(Pickers, ChosenFolderFillsItsBoxEndingInOneSeparator)
{
    const wxString photos = kSep + "home" + kSep + "photos";
    for (const PickerRow& row : {source, destination}) {
        SCOPED_TRACE(row.button);
        EXPECT_EQ(Pick(row, photos), photos + kSep);
        EXPECT_EQ(Pick(row, photos + kSep), photos + kSep) << "already ends in one";
        EXPECT_EQ(Pick(row, kSep), kSep) << "the root";
        EXPECT_EQ(Pick(row, photos + "2"), photos + "2" + kSep) << "replaced, not added to";
    }
}

TEST_F(Pickers, CancelLeavesTheBoxUnchanged)
{
    // With this off the asker leaves `chosen` untouched and returns false, so "ignored" never
    // reaches the window.
    user.confirms = false;
    for (const PickerRow& row : {source, destination}) {
        Find<wxTextCtrl>(row.box)->ChangeValue("typed by hand");
        EXPECT_EQ(Pick(row, "ignored"), "typed by hand");
    }
}

TEST_F(Pickers, EachRowKeepsItsOwnDialog)
{
    // Going round twice shows both halves: picks 0 and 2 must share a dialog, while 0 and 1 must
    // not.
    for (const PickerRow& row : {source, destination, source, destination})
        Pick(row, kSep);
    ASSERT_EQ(user.asked.size(), 4u);
    EXPECT_NE(user.asked[0], user.asked[1]);
    EXPECT_EQ(user.asked[0], user.asked[2]);
    EXPECT_EQ(user.asked[1], user.asked[3]);
    for (wxDirDialog* dialog : {user.asked[0], user.asked[1]})
        EXPECT_EQ(dialog->GetMessage(), "Select directory");
}

using MenuCommands = FrameTest;

TEST_F(MenuCommands, AboutShowsTheInstructions)
{
    ASSERT_TRUE(frame->ProcessCommand(F::idMenuAbout));
    // Taking the messages also claims them; otherwise TearDown() would report the box as a
    // failure.
    const std::vector<ShownMessage> shown = hook.TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].message,
              "1.) Choose Source Folder\n2.) Choose Destination Folder\n3.) Edit Heigth and "
              "Width\n4.) Start this shit!!!\n\n\n    Coded by Mardeno");
    EXPECT_EQ(shown[0].caption, "Help you getting this ");
}

TEST_F(MenuCommands, QuitClosesTheWindow)
{
    ASSERT_TRUE(frame->ProcessCommand(F::idMenuQuit));
    wxTheApp->ProcessIdle();  // a closed window is deleted when idle
    // The weak reference turns null once the window is deleted, which also keeps the fixture from
    // destroying it again.
    EXPECT_FALSE(frame) << "the window still exists";
}

}  // namespace
