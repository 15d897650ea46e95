/*
 * Hands files, folders and missing paths to the frame's OpenPaths and checks what the window makes
 * of them: the text in the Source box, its tooltip, the tick for copies beside the originals, the
 * list of the selection and the files a run writes. The fixture puts the same three pictures into
 * two temporary folders before each test. Message boxes and dialogs go through the hook, so an
 * answer has to be set before the click that opens a dialog, and TakeShown is asked afterwards.
 */
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/filename.h>
#include <wx/radiobox.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/tooltip.h>

#include "batch/run/given_paths.h"
#include "main_window/output_name_panel.h"
#include "main_window/picture_count.h"
#include "main_window/selection_list_dialog.h"
#include "tests/support/test_images.h"
#include "tests/window/frame_fixture.h"

namespace {

using F = ToskavelFrame;
using P = OutputNamePanel;

class OpenedPaths : public FrameTest {
protected:
    void SetUp() override
    {
        photos = dir.MakeSubdir("Photos");
        trip = dir.MakeSubdir("Trip");
        // Even sizes, so that 50 percent gives whole numbers for the copies' names: 64x48 becomes
        // 32x24, 30x20 becomes 15x10, 40x80 becomes 20x40.
        WriteTestImage(In(photos, "beach.jpg"), 64, 48, wxBITMAP_TYPE_JPEG);
        WriteTestImage(In(photos, "dunes.png"), 30, 20, wxBITMAP_TYPE_PNG);
        WriteTestImage(In(trip, "hill.png"), 40, 80, wxBITMAP_TYPE_PNG);
    }
    static wxString In(const wxString& folder, const wxString& name)
    {
        return wxFileName(folder, name).GetFullPath();
    }
    wxTextCtrl* Box(long id) const { return Find<wxTextCtrl>(id); }
    wxString Source() const { return Box(F::ID_TEXTCTRL1)->GetValue(); }
    bool NextToOriginals() const { return Find<wxCheckBox>(P::ID_NEXT_TO_ORIGINALS)->GetValue(); }
    wxString ToolTip() const
    {
        // A control without a tooltip returns null here; it reads as an empty string, so a test
        // can compare with "".
        const wxToolTip* tip = Box(F::ID_TEXTCTRL1)->GetToolTip();
        return tip ? tip->GetTip() : wxString();
    }
    void Open(std::initializer_list<wxString> paths)
    {
        wxArrayString given;
        for (const wxString& path : paths)
            given.Add(path);
        frame->OpenPaths(given);
    }

    TempDir dir;
    wxString photos, trip;
};

// The paths are written with forward slashes, which the test turns into native ones. The field
// shown is compared only where selection is true; the other case expects the folder's own path.
struct OpenedCase {
    const char* what;
    std::vector<wxString> paths;  // within the temporary folder
    const char* shown;            // in the Source box
    bool selection;               // next to the originals, listed in the tooltip
};

// All rows run in one window, so each also checks that OpenPaths replaces what the row before left
// behind. Files of one folder name it, files of several count the folders, and folders come before
// files in the text whatever order they were given in.
TEST_F(OpenedPaths, FilesMakeASelectionAndOneFolderFillsSource)
{
    const OpenedCase cases[] = {
        {"two files of one folder", {"Photos/beach.jpg", "Photos/dunes.png"},
         "2 files from Photos", true},
        {"one file", {"Trip/hill.png"}, "1 file from Trip", true},
        {"files of two folders", {"Photos/beach.jpg", "Trip/hill.png", "Photos/dunes.png"},
         "3 files from 2 folders", true},
        {"two folders", {"Photos", "Trip"}, "2 folders", true},
        {"a folder and a file", {"Trip/hill.png", "Photos"}, "1 folder and 1 file", true},
        {"one folder", {"Photos"}, "", false},
    };
    for (const OpenedCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each row, or a tick left by the row before would pass for one set by this
        // call.
        Find<wxCheckBox>(P::ID_NEXT_TO_ORIGINALS)->SetValue(false);
        wxArrayString given;
        for (wxString path : c.paths) {
            path.Replace("/", wxString(wxFILE_SEP_PATH));
            given.Add(dir.Path() + wxFILE_SEP_PATH + path);
        }
        frame->OpenPaths(given);
        if (c.selection) {
            EXPECT_EQ(Source(), c.shown);
            for (const wxString& path : given)
                EXPECT_TRUE(ToolTip().Contains(path)) << ToolTip();
        } else {
            // A lone folder is an ordinary source: its path ends with a separator, and the tooltip
            // of the row before has to be gone.
            EXPECT_EQ(Source(), photos + wxFILE_SEP_PATH);
            EXPECT_EQ(ToolTip(), "");
        }
        EXPECT_EQ(NextToOriginals(), c.selection);
    }
}

// From the file manager to the copies: the originals' folders get them,
// named by the default pattern beside the originals.
TEST_F(OpenedPaths, ASelectionOfTwoFoldersRunsNextToTheOriginals)
{
    // dunes.png is not handed over, so its folder must end up with a copy of beach.jpg alone.
    Open({In(photos, "beach.jpg"), In(trip, "hill.png")});
    EXPECT_EQ(Find<wxTextCtrl>(P::ID_FILE_NAME)->GetValue(), "{name} ({width}x{height})");
    EXPECT_FALSE(Box(F::ID_TEXTCTRL2)->IsEnabled()) << "the destination means nothing now";
    // ChangeValue and SetSelection send no events, so the run has to read these controls itself.
    // Mode 1 is percentage: 64x48 at 50 gives the 32x24 in the copy's name.
    Box(F::ID_TEXTCTRL3)->ChangeValue("50");
    Box(F::ID_TEXTCTRL4)->ChangeValue("50");
    Find<wxRadioBox>(F::ID_RADIOBOX1)->SetSelection(1);
    RunBatchToTheEnd();

    EXPECT_EQ(FileNamesIn(photos),
              (std::vector<wxString>{"beach (32x24).jpg", "beach.jpg", "dunes.png"}));
    EXPECT_EQ(FileNamesIn(trip), (std::vector<wxString>{"hill (20x40).png", "hill.png"}));
    EXPECT_EQ(ReadImageSize(In(photos, "beach.jpg")), wxSize(64, 48));
    EXPECT_EQ(ReadImageSize(In(trip, "hill.png")), wxSize(40, 80));
    EXPECT_TRUE(frame->GetStatusBar()->GetStatusText().StartsWith("Finish")) << frame->GetStatusBar()->GetStatusText();
    EXPECT_TRUE(hook.TakeShown().empty());
}

TEST_F(OpenedPaths, AMissingPathIsNamedOnceAndTheOthersStillCount)
{
    const wxString missing = In(photos, "gone.jpg");
    const wxString other = In(trip, "nowhere");
    Open({In(photos, "beach.jpg"), missing, In(trip, "hill.png"), other});
    const std::vector<ShownMessage> shown = hook.TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Error");
    EXPECT_TRUE(shown[0].message.Contains("\"" + missing + "\"")) << shown[0].message;
    EXPECT_TRUE(shown[0].message.Contains("\"" + other + "\"")) << shown[0].message;
    EXPECT_TRUE(shown[0].message.Contains("does not exist")) << shown[0].message;
    EXPECT_EQ(Source(), "2 files from 2 folders");
}

// A hand-over of thousands of paths that are not there (a file manager's
// selection, gone meanwhile) names a few and counts the rest, in one box.
TEST_F(OpenedPaths, ThousandsOfMissingPathsAreNamedAFewAndCounted)
{
    // Up to the limit each path gets its own line; beyond it one last line counts the rest, hence
    // the limit plus 1 however many there are. The text of the 10000 row fits a limit of 30, as
    // 10000 - 30 = 9970, and has to change with the constant.
    struct Missing {
        size_t count;
        size_t lines;
        const char* last;  // the box's last line ends so
    };
    const Missing rows[] = {
        {kMostNamedUnusablePaths, kMostNamedUnusablePaths, "it does not exist."},
        {kMostNamedUnusablePaths + 1, kMostNamedUnusablePaths + 1, "1 more path was left out."},
        {10000, kMostNamedUnusablePaths + 1, "9970 more paths were left out."},
    };
    for (const Missing& row : rows) {
        SCOPED_TRACE(row.count);
        wxArrayString paths;
        for (size_t i = 0; i < row.count; ++i)
            paths.Add(In(photos, wxString::Format("gone-%zu.jpg", i)));
        paths.Add(In(photos, "beach.jpg"));
        frame->OpenPaths(paths);
        // Each row expects one box of its own, so TakeShown must also clear what it hands over.
        const std::vector<ShownMessage> shown = hook.TakeShown();
        ASSERT_EQ(shown.size(), 1u);
        // The '\0' switches off wxSplit's escape character, by default a backslash, which Windows
        // paths are full of.
        const wxArrayString lines = wxSplit(shown[0].message, '\n', '\0');
        EXPECT_EQ(lines.size(), row.lines);
        EXPECT_TRUE(lines.back().EndsWith(row.last)) << lines.back();
        EXPECT_EQ(Source(), "1 file from Photos");
    }
}

TEST_F(OpenedPaths, NothingUsableLeavesTheWindowAsItWas)
{
    Box(F::ID_TEXTCTRL1)->ChangeValue("typed");
#ifdef __UNIX__
    // /dev/null exists but is no regular file or folder, so it brings out the second reason, in
    // the same box as the missing file.
    Open({"/dev/null", In(photos, "gone.jpg")});
    const std::vector<ShownMessage> shown = hook.TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].message.Contains("neither a file nor a folder")) << shown[0].message;
#else
    Open({In(photos, "gone.jpg")});
    EXPECT_EQ(hook.TakeShown().size(), 1u);
#endif
    EXPECT_EQ(Source(), "typed");
    EXPECT_FALSE(NextToOriginals());
}

// The tooltip shortens a long selection; the button beside the Source row
// lists all of it, and is there only while a selection is.
TEST_F(OpenedPaths, ALongSelectionIsListedWhole)
{
    wxWindow* listButton = frame->FindWindow(F::ID_SELECTION_LIST);
    ASSERT_NE(listButton, nullptr);
    EXPECT_FALSE(listButton->IsShown());

    wxArrayString given;
    for (int i = 0; i < 45; ++i) {
        const wxString path = In(photos, wxString::Format("p%02d.png", i));
        WriteBytes(path, "not looked at before the run");
        given.Add(path);
    }
    frame->OpenPaths(given);
    EXPECT_EQ(Source(), "45 files from Photos");
    // The tooltip names 40 paths: index 39 is the last of them, index 40 the first left out, and
    // 45 - 40 = 5 are counted.
    EXPECT_TRUE(ToolTip().Contains(given[39])) << ToolTip();
    EXPECT_FALSE(ToolTip().Contains(given[40])) << ToolTip();
    EXPECT_TRUE(ToolTip().EndsWith("and 5 more")) << ToolTip();
    EXPECT_TRUE(listButton->IsShown());

    std::vector<wxString> listed;
    // Set before the click, which does not return until the dialog is closed. The cast to a
    // reference throws if some other dialog opens.
    hook.AnswerDialogsWith([&listed](wxDialog& dialog) {
        for (const SelectionEntry& entry : dynamic_cast<SelectionListDialog&>(dialog).Pick().entries)
            listed.push_back(entry.path);
        return wxID_CANCEL;
    });
    Click(F::ID_SELECTION_LIST);
    EXPECT_EQ(listed, std::vector<wxString>(given.begin(), given.end()));

    // SetValue, unlike ChangeValue, sends the text event; that ends the selection and hides the
    // button.
    Box(F::ID_TEXTCTRL1)->SetValue(photos);
    EXPECT_FALSE(listButton->IsShown());
}

// In the selection's list, an entry unticked is left out of the run: the
// box, its count and the copies written say so; Cancel changes nothing.
TEST_F(OpenedPaths, AnEntryUntickedInTheListIsLeftOutOfTheRun)
{
    Open({In(photos, "beach.jpg"), In(photos, "dunes.png"), In(trip, "hill.png")});
    const wxString hill = In(trip, "hill.png");
    // Cancel comes first, so that the second row, which finds the entry ticked again, also shows
    // that the unticking was dropped.
    const struct {
        int answer;
        const char* shown;
        const char* count;
    } rows[] = {
        {wxID_CANCEL, "3 files from 2 folders", "3 images"},
        {wxID_OK, "2 files from Photos", "2 images"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.shown);
        hook.AnswerDialogsWith([&](wxDialog& dialog) {
            auto* list = dynamic_cast<wxCheckListBox*>(
                dialog.FindWindow(SelectionListDialog::ID_SELECTION_ENTRIES));
            const int line = list->FindString(hill);
            EXPECT_TRUE(list->IsChecked(line));
            // Check sends no event, so OK has to take the ticks as they stand in the list.
            list->Check(line, false);
            return row.answer;
        });
        Click(F::ID_SELECTION_LIST);
        EXPECT_EQ(Source(), row.shown);
        const wxWindow* count = frame->FindWindow(PictureCount::kName);
        EXPECT_TRUE(RunUntil([&] { return count->GetLabel() == row.count; }, 10000))
            << count->GetLabel();
    }
    EXPECT_FALSE(ToolTip().Contains(hill)) << ToolTip();

    Box(F::ID_TEXTCTRL3)->ChangeValue("50");
    Box(F::ID_TEXTCTRL4)->ChangeValue("50");
    Find<wxRadioBox>(F::ID_RADIOBOX1)->SetSelection(1);
    RunBatchToTheEnd();
    EXPECT_EQ(FileNamesIn(photos), (std::vector<wxString>{"beach (32x24).jpg", "beach.jpg",
                                                          "dunes (15x10).png", "dunes.png"}));
    EXPECT_EQ(FileNamesIn(trip), std::vector<wxString>{"hill.png"});
    EXPECT_TRUE(hook.TakeShown().empty());
}

// Nothing ticked, nothing to run: the list's OK waits for a tick.
TEST_F(OpenedPaths, TheListKeepsOneEntryTicked)
{
    Open({In(photos, "beach.jpg"), In(trip, "hill.png")});
    hook.AnswerDialogsWith([](wxDialog& dialog) {
        auto* list = dynamic_cast<wxCheckListBox*>(
            dialog.FindWindow(SelectionListDialog::ID_SELECTION_ENTRIES));
        wxWindow* ok = dialog.FindWindow(wxID_OK);
        // OK is enabled before each untick, with two ticks and then with one; only after the last
        // is it disabled.
        for (unsigned line : {0u, 1u}) {
            EXPECT_TRUE(ok->IsEnabled()) << line;
            list->Check(line, false);
            // Check alone tells the dialog nothing, so the event a click would send is made by
            // hand; its int is the entry's index.
            wxCommandEvent unticked(wxEVT_CHECKLISTBOX, list->GetId());
            unticked.SetEventObject(list);
            unticked.SetInt(static_cast<int>(line));
            list->ProcessWindowEvent(unticked);
        }
        EXPECT_FALSE(ok->IsEnabled());
        return wxID_CANCEL;
    });
    Click(F::ID_SELECTION_LIST);
    EXPECT_EQ(Source(), "2 files from 2 folders");
}

TEST_F(OpenedPaths, TypingOrChoosingAFolderReplacesTheSelection)
{
    Open({In(photos, "beach.jpg"), In(trip, "hill.png")});
    // Typed text stays as it is, without the separator that a chosen folder gets below.
    Box(F::ID_TEXTCTRL1)->SetValue(photos);  // sends the event typing sends
    EXPECT_EQ(ToolTip(), "");
    EXPECT_EQ(Source(), photos);

    Open({In(photos, "beach.jpg"), In(trip, "hill.png")});
    // Stands in for the folder dialog: it fills in the folder and returns true, as if one had been
    // chosen.
    frame->SetFolderAsker([this](wxDirDialog&, wxString& chosen) {
        chosen = trip;
        return true;
    });
    Click(F::ID_BUTTON1);
    EXPECT_EQ(Source(), trip + wxFILE_SEP_PATH);
    EXPECT_EQ(ToolTip(), "");

    // A run now takes the folder, not the files chosen before.
    Find<wxCheckBox>(P::ID_NEXT_TO_ORIGINALS)->SetValue(true);
    // Pixels here, as the mode is untouched: hill.png becomes 10x10, where 10 percent of 40x80
    // would be 4x8.
    Box(F::ID_TEXTCTRL3)->ChangeValue("10");
    Box(F::ID_TEXTCTRL4)->ChangeValue("10");
    RunBatchToTheEnd();
    EXPECT_EQ(FileNamesIn(photos), (std::vector<wxString>{"beach.jpg", "dunes.png"}));
    EXPECT_EQ(FileNamesIn(trip), (std::vector<wxString>{"hill (10x10).png", "hill.png"}));
}

TEST_F(OpenedPaths, PathsOpenedDuringARunWaitForItsEnd)
{
    for (int i = 0; i < 6; ++i)
        WriteTestImage(In(photos, wxString::Format("big%d.png", i)), 1200, 900, wxBITMAP_TYPE_PNG);
    const wxString out = dir.MakeSubdir("out");
    Box(F::ID_TEXTCTRL1)->ChangeValue(photos);
    Box(F::ID_TEXTCTRL2)->ChangeValue(out);
    // The run is still going when the paths arrive: it ends only once the
    // event loop hears of it.
    Box(F::ID_TEXTCTRL3)->ChangeValue("50");
    Box(F::ID_TEXTCTRL4)->ChangeValue("50");
    Find<wxRadioBox>(F::ID_RADIOBOX1)->SetSelection(1);
    Click(F::ID_BUTTON3);
    ASSERT_TRUE(frame->IsRunning());
    Open({In(trip, "hill.png")});
    EXPECT_EQ(Source(), photos) << "the run keeps its source";
    ASSERT_TRUE(ProcessEventsUntil([this] { return !frame->IsRunning(); }));
    // Read straight after the run's end, with nothing more asked for: the paths kept back are
    // applied by themselves.
    EXPECT_EQ(Source(), "1 file from Trip");
    EXPECT_TRUE(NextToOriginals());
}

}  // namespace
