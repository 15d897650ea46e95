#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "main_window/preview_fold.h"
#include "main_window/run_summary.h"
#include "main_window/selection_list_dialog.h"
#include "tests/support/test_images.h"
#include "tests/window/frame_fixture.h"

namespace {

using F = ToskavelFrame;

// The window over a source folder whose first picture is a 640x480 JPEG,
// with its preview opened as a click opens it.
class Preview : public FrameTest {
protected:
    Preview()
    {
        WriteTestImage(source.File("photo.jpg"), 640, 480, wxBITMAP_TYPE_JPEG);
        WriteTestImage(source.File("picture.png"), 300, 200, wxBITMAP_TYPE_PNG);
        Type(F::ID_TEXTCTRL1, source.Path());
        Type(F::ID_TEXTCTRL2, destination.Path());
        Click(frame->FindWindow(PreviewFold::kButtonName)->GetId());
    }

    // As typing does: the box's text changes and says so.
    void Type(long boxId, const wxString& text) { Find<wxTextCtrl>(boxId)->SetValue(text); }

    void Choose(wxChoice& choice, const wxString& entry)
    {
        ASSERT_TRUE(choice.SetStringSelection(entry)) << entry;
        wxCommandEvent chosen(wxEVT_CHOICE, choice.GetId());
        chosen.SetEventObject(&choice);
        chosen.SetInt(choice.GetSelection());
        chosen.SetString(entry);
        choice.ProcessWindowEvent(chosen);
    }

    const PreviewFold& Fold() const { return frame->Preview(); }

    // Waits for the preview to stand for the settings as they are.
    bool WaitForPreview()
    {
        return RunUntil([this] { return Fold().IsUpToDate(); });
    }

    wxString Figures() const
    {
        return dynamic_cast<wxStaticText*>(frame->FindWindow(PreviewFold::kFiguresName))
            ->GetLabel();
    }

    bool Shows(const char* name) const
    {
        const auto* picture = dynamic_cast<wxStaticBitmap*>(frame->FindWindow(name));
        return picture->IsShown() && picture->GetBitmap().IsOk();
    }

    TempDir source;
    TempDir destination;
};

// What the preview says of the copy is what the run then writes: its size
// exactly, its bytes within a tenth (the metadata is written again).
TEST_F(Preview, TheFiguresAreThoseOfTheCopyTheRunWrites)
{
    const struct {
        const char* saveAs;
        const char* width;
        const char* height;
        const char* copyName;
        const char* formatName;
        wxSize copySize;
    } rows[] = {
        {"Same format", "50", "40", "photo.jpg", "JPEG", {50, 40}},
        {"WebP", "200", "150", "photo.webp", "WebP", {200, 150}},
        {"PNG", "64", "48", "photo.png", "PNG", {64, 48}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.saveAs);
        Type(F::ID_TEXTCTRL3, row.width);
        Type(F::ID_TEXTCTRL4, row.height);
        Choose(*Find<wxChoice>(F::ID_CHOICE1), row.saveAs);
        ASSERT_TRUE(WaitForPreview());
        const CopyPreview& shown = Fold().Shown();
        ASSERT_EQ(shown.outcome, PreviewOutcome::Made) << Figures();
        EXPECT_EQ(shown.sourcePath, source.File("photo.jpg"));
        EXPECT_EQ(shown.sourceSize.width, 640);
        EXPECT_EQ(shown.sourceSize.height, 480);
        const wxULongLong sourceBytes = wxFileName::GetSize(source.File("photo.jpg"));
        EXPECT_EQ(shown.sourceBytes, sourceBytes.GetValue());
        EXPECT_EQ(Figures(), wxString::Format(L"640x480, %s \u2192 %dx%d, about %s (%s)",
                                              DescribeBytes(shown.sourceBytes), row.copySize.x,
                                              row.copySize.y, DescribeBytes(shown.copyBytes),
                                              row.formatName));
        EXPECT_TRUE(Shows(PreviewFold::kSourceName));
        EXPECT_TRUE(Shows(PreviewFold::kCopyName));

        RunBatchToTheEnd();
        const wxString written = destination.File(row.copyName);
        EXPECT_EQ(ReadImageSize(written), row.copySize);
        const double bytes = static_cast<double>(wxFileName::GetSize(written).GetValue());
        EXPECT_NEAR(static_cast<double>(shown.copyBytes), bytes, bytes / 10);
        for (const wxString& name : destination.Names())
            wxRemoveFile(destination.File(name));
    }
}

// Of a selection, the preview shows the picture highlighted in its list
// while the run takes it, else the first.
TEST_F(Preview, ItShowsThePictureHighlightedInTheSelectionsList)
{
    Type(F::ID_TEXTCTRL3, "50");
    Type(F::ID_TEXTCTRL4, "50");
    Find<wxRadioBox>(F::ID_RADIOBOX1)->SetSelection(1);
    wxArrayString both;
    both.Add(source.File("photo.jpg"));
    both.Add(source.File("picture.png"));
    frame->OpenPaths(both);
    const struct {
        const char* highlighted;  // empty: none
        bool inRun;               // the highlighted one's tick
        const char* shown;
        const char* figures;
    } rows[] = {
        {"picture.png", true, "picture.png", "300x200, "},
        {"", true, "photo.jpg", "640x480, "},
        {"picture.png", false, "photo.jpg", "640x480, "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(wxString(row.highlighted) + (row.inRun ? "" : ", unticked"));
        hook.AnswerDialogsWith([&](wxDialog& dialog) {
            auto* list = dynamic_cast<wxCheckListBox*>(
                dialog.FindWindow(SelectionListDialog::ID_SELECTION_ENTRIES));
            for (unsigned line = 0; line < list->GetCount(); ++line)
                list->Check(line, true);
            list->SetSelection(wxNOT_FOUND);
            if (*row.highlighted) {
                const int line = list->FindString(source.File(row.highlighted));
                list->SetSelection(line);
                list->Check(line, row.inRun);
            }
            return wxID_OK;
        });
        Click(F::ID_SELECTION_LIST);
        ASSERT_TRUE(WaitForPreview());
        ASSERT_EQ(Fold().Shown().outcome, PreviewOutcome::Made) << Figures();
        EXPECT_EQ(Fold().Shown().sourcePath, source.File(row.shown));
        EXPECT_TRUE(Figures().StartsWith(row.figures)) << Figures();
    }
}

// A change of setting is taken after a pause, not while it is made; the
// copy shown then follows it.
TEST_F(Preview, ItFollowsASettingChange)
{
    Type(F::ID_TEXTCTRL3, "320");
    Type(F::ID_TEXTCTRL4, "240");
    ASSERT_TRUE(WaitForPreview());
    ASSERT_EQ(Fold().Shown().copySize.width, 320);

    Type(F::ID_TEXTCTRL3, "100");
    EXPECT_FALSE(Fold().IsUpToDate());
    EXPECT_EQ(Fold().Shown().copySize.width, 320) << "made while typing";
    Type(F::ID_TEXTCTRL4, "80");
    ASSERT_TRUE(WaitForPreview());
    EXPECT_EQ(Fold().Shown().copySize.width, 100);
    EXPECT_EQ(Fold().Shown().copySize.height, 80);

    auto* modes = Find<wxRadioBox>(F::ID_RADIOBOX1);
    modes->SetSelection(1);
    wxCommandEvent percentage(wxEVT_RADIOBOX, modes->GetId());
    percentage.SetEventObject(modes);
    percentage.SetInt(1);
    modes->ProcessWindowEvent(percentage);
    ASSERT_TRUE(WaitForPreview());
    EXPECT_EQ(Fold().Shown().copySize.width, 640);  // 100 %
    EXPECT_EQ(Fold().Shown().copySize.height, 384);  // 80 %
}

// No picture, no thumbnails: a line says why, or nothing is said while
// there is no source at all.
TEST_F(Preview, WithoutAPictureItSaysWhy)
{
    TempDir texts;
    WriteBytes(texts.File("notes.txt"), "no picture");
    Type(F::ID_TEXTCTRL3, "50");
    Type(F::ID_TEXTCTRL4, "50");
    const struct {
        wxString typed;
        wxString line;
    } rows[] = {
        {texts.Path(), "There is no picture in \"" + texts.Path() + "\"."},
        {wxString(), wxString()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        Type(F::ID_TEXTCTRL1, source.Path());
        ASSERT_TRUE(WaitForPreview());
        ASSERT_TRUE(Shows(PreviewFold::kCopyName));
        Type(F::ID_TEXTCTRL1, row.typed);
        ASSERT_TRUE(WaitForPreview());
        EXPECT_EQ(Figures(), row.line);
        EXPECT_FALSE(Shows(PreviewFold::kSourceName));
        EXPECT_FALSE(Shows(PreviewFold::kCopyName));
    }
}

// The thumbnails, once they come, make room for themselves: the window
// grows to hold them, and nothing is squeezed over its neighbours.
TEST_F(Preview, TheWindowGrowsToHoldTheThumbnails)
{
    Type(F::ID_TEXTCTRL3, "50");
    Type(F::ID_TEXTCTRL4, "50");
    ASSERT_TRUE(WaitForPreview());
    ASSERT_TRUE(Shows(PreviewFold::kCopyName));
    const wxSize least = frame->GetSizer()->GetMinSize();
    const wxSize client = frame->GetClientSize();
    EXPECT_GE(client.x, least.x);
    EXPECT_GE(client.y, least.y);
    const wxRect copy = frame->FindWindow(PreviewFold::kCopyName)->GetRect();
    EXPECT_GE(copy.GetHeight(), frame->FromDIP(96) * 9 / 10) << "squeezed";
}

// Folded, it makes nothing.
TEST_F(Preview, FoldedItMakesNothing)
{
    Click(frame->FindWindow(PreviewFold::kButtonName)->GetId());
    ASSERT_FALSE(Fold().IsOpen());
    Type(F::ID_TEXTCTRL3, "50");
    EXPECT_TRUE(Fold().IsUpToDate());
    EXPECT_FALSE(frame->FindWindow(PreviewFold::kFiguresName)->IsShown());
}

// Closed while a preview is being made: the job is stopped and waited for,
// and nothing it made reaches the window once it is gone.
TEST_F(Preview, ClosingWhileItIsMadeLeavesNothingBehind)
{
    WriteTestImage(source.File("a-large.png"), 2400, 1800, wxBITMAP_TYPE_PNG);
    Type(F::ID_TEXTCTRL3, "50");
    Type(F::ID_TEXTCTRL4, "50");
    // Just past the pause: the job is at work on the large picture (or, on
    // a quick machine, may just have finished).
    RunUntil([] { return false; }, 320);
    frame->Close(true);
    wxTheApp->ProcessIdle();
    EXPECT_FALSE(frame) << "the window is still there";
    RunUntil([] { return false; }, 100);
}

}  // namespace
