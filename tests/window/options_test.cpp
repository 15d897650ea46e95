#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dnd.h>
#include <wx/filefn.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "main_window/keep_dates_option.h"
#include "main_window/print_resolution_option.h"
#include "main_window/progressive_option.h"
#include "main_window/size_limit_option.h"
#include "tests/support/test_images.h"
#include "tests/window/frame_fixture.h"

namespace {

using F = ToskavelFrame;
const wxString kSep(wxFILE_SEP_PATH);

struct OptionRow {
    long id;  // 0: a control found by its name alone
    const char* name;
    wxClassInfo* kind;
    const char* label;
};

class Options : public FrameTest {
protected:
    // Not at namespace scope: the identifiers get their values during static
    // initialisation, in another file.
    const std::vector<OptionRow> rows = {
        {F::ID_CHECKBOX1, "ID_CHECKBOX1", wxCLASSINFO(wxCheckBox), "Include subfolders"},
        {F::ID_CHECKBOX2, "ID_CHECKBOX2", wxCLASSINFO(wxCheckBox), "Keep proportions"},
        {F::ID_CHECKBOX3, "ID_CHECKBOX3", wxCLASSINFO(wxCheckBox), "Only shrink"},
        {F::ID_CHECKBOX4, "ID_CHECKBOX4", wxCLASSINFO(wxCheckBox),
         "Remove location and private details"},
        {F::ID_STATICTEXT5, "ID_STATICTEXT5", wxCLASSINFO(wxStaticText), "Save as:"},
        {F::ID_CHOICE1, "ID_CHOICE1", wxCLASSINFO(wxChoice), ""},
        {0, FitChoice::kFillName, wxCLASSINFO(wxCheckBox), "Fill and crop"},
        {0, KeepDatesOption::kName, wxCLASSINFO(wxCheckBox), "Keep file dates"},
        {0, SizeLimitOption::kBoxName, wxCLASSINFO(wxCheckBox), "At most"},
        {0, SizeLimitOption::kNumberName, wxCLASSINFO(wxTextCtrl), ""},
        {0, FitChoice::kPadName, wxCLASSINFO(wxCheckBox), "Fit and pad"},
        {0, PrintResolutionOption::kBoxName, wxCLASSINFO(wxCheckBox), "Print resolution"},
        {0, PrintResolutionOption::kNumberName, wxCLASSINFO(wxTextCtrl), ""},
        {0, ProgressiveOption::kName, wxCLASSINFO(wxCheckBox), "Progressive JPEG"},
    };
    const long partsControls[12] = {F::ID_TEXTCTRL1,   F::ID_TEXTCTRL2,   F::ID_BUTTON2,
                                    F::ID_STATICTEXT1, F::ID_STATICTEXT2, F::ID_STATICTEXT3,
                                    F::ID_STATICTEXT4, F::ID_TEXTCTRL3,   F::ID_TEXTCTRL4,
                                    F::ID_BUTTON3,     F::ID_BUTTON1,     F::ID_RADIOBOX1};

    wxCheckBox* Box(long id) const { return Find<wxCheckBox>(id); }
    wxCheckBox* FillBox() const { return Named(FitChoice::kFillName); }
    wxCheckBox* PadBox() const { return Named(FitChoice::kPadName); }
    wxCheckBox* KeepDatesBox() const { return Named(KeepDatesOption::kName); }
    wxCheckBox* AtMostBox() const { return Named(SizeLimitOption::kBoxName); }
    wxTextCtrl* KilobytesBox() const
    {
        return dynamic_cast<wxTextCtrl*>(frame->FindWindow(SizeLimitOption::kNumberName));
    }
    wxCheckBox* Named(const char* name) const
    {
        return dynamic_cast<wxCheckBox*>(frame->FindWindow(name));
    }
    // As a click on a box does: the value changes, then the event comes.
    static void Tick(wxCheckBox* box, bool value)
    {
        box->SetValue(value);
        wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
        event.SetInt(value);
        event.SetEventObject(box);
        box->ProcessWindowEvent(event);
    }
    wxChoice* SaveAs() const { return Find<wxChoice>(F::ID_CHOICE1); }

    // As a click on a mode does: the selection changes, then the event comes.
    void ChooseMode(int mode)
    {
        auto* modes = Find<wxRadioBox>(F::ID_RADIOBOX1);
        modes->SetSelection(mode);
        wxCommandEvent event(wxEVT_RADIOBOX, F::ID_RADIOBOX1);
        event.SetInt(mode);
        event.SetEventObject(modes);
        modes->ProcessWindowEvent(event);
    }
};

TEST_F(Options, SitBelowThePartsControlsReadableAndUnclipped)
{
    const wxRect inner(frame->GetClientSize());
    for (const OptionRow& row : rows) {
        SCOPED_TRACE(row.name);
        wxWindow* control = frame->FindWindow(row.name);
        ASSERT_NE(control, nullptr);
        if (row.id) {
            EXPECT_EQ(control->GetId(), row.id);
        }
        EXPECT_EQ(control->GetParent(), frame.get());
        EXPECT_EQ(control->GetName(), row.name);
        EXPECT_TRUE(control->IsKindOf(row.kind));
        if (*row.label) {
            EXPECT_EQ(control->GetLabel(), row.label);
        }
        const wxRect rect = control->GetRect();
        EXPECT_TRUE(inner.Contains(rect));
        // A box for a number needs the width of its digits only.
        if (!control->IsKindOf(wxCLASSINFO(wxTextCtrl))) {
            EXPECT_GE(rect.width, control->GetBestSize().x) << "its text is cut off";
        }
        EXPECT_GE(rect.height, control->GetBestSize().y) << "its text is cut off";
        for (long other : partsControls) {
            const wxRect taken = frame->FindWindow(other)->GetRect();
            EXPECT_GT(rect.y, taken.GetBottom()) << "not below " << frame->FindWindow(other)->GetName();
        }
        for (const OptionRow& other : rows)
            if (other.id != row.id) {
                EXPECT_FALSE(rect.Intersects(frame->FindWindow(other.name)->GetRect()))
                    << "overlaps " << other.name;
            }
    }
}

TEST_F(Options, StartUnsetWithTheSameFormatChosen)
{
    for (wxCheckBox* box : {Box(F::ID_CHECKBOX1), Box(F::ID_CHECKBOX2), Box(F::ID_CHECKBOX3),
                            Box(F::ID_CHECKBOX4), FillBox(), KeepDatesBox(), AtMostBox(), PadBox(),
                            Named(PrintResolutionOption::kBoxName),
                            Named(ProgressiveOption::kName)}) {
        EXPECT_FALSE(box->GetValue()) << box->GetLabel();
        EXPECT_TRUE(box->IsEnabled()) << box->GetLabel();
    }
    // Its number means something only once "At most" is ticked.
    EXPECT_EQ(KilobytesBox()->GetValue(), "500");
    EXPECT_FALSE(KilobytesBox()->IsEnabled());
    Tick(AtMostBox(), true);
    EXPECT_TRUE(KilobytesBox()->IsEnabled());
    // Only what this build can write.
    std::vector<wxString> expected = {"Same format", "JPEG", "PNG"};
#if TOSKAVEL_WEBP
    expected.push_back("WebP");
#endif
#if TOSKAVEL_AVIF
    expected.push_back("AVIF");
#endif
#if TOSKAVEL_JXL
    expected.push_back("JPEG XL");
#endif
    // Only where libheif has an HEVC encoder; Debian's and the Windows build's have x265.
#if TOSKAVEL_HEIF
    expected.push_back("HEIC");
#endif
    const wxArrayString offered = SaveAs()->GetStrings();
    EXPECT_EQ(std::vector<wxString>(offered.begin(), offered.end()), expected);
    EXPECT_EQ(SaveAs()->GetSelection(), 0);
}

TEST_F(Options, KeepProportionsIsDisabledInPercentageMode)
{
    ChooseMode(1);
    EXPECT_FALSE(Box(F::ID_CHECKBOX2)->IsEnabled());
    EXPECT_FALSE(FillBox()->IsEnabled());
    ChooseMode(0);
    EXPECT_TRUE(Box(F::ID_CHECKBOX2)->IsEnabled());
    EXPECT_TRUE(FillBox()->IsEnabled());
}

// Stretch, fit inside or fill: at most one of the two boxes is ticked.
TEST_F(Options, FillAndKeepProportionsExcludeEachOther)
{
    wxCheckBox* proportions = Box(F::ID_CHECKBOX2);
    EXPECT_FALSE(FillBox()->GetValue());
    Tick(proportions, true);
    Tick(FillBox(), true);
    EXPECT_FALSE(proportions->GetValue());
    Tick(proportions, true);
    EXPECT_FALSE(FillBox()->GetValue());
    Tick(proportions, false);
    EXPECT_FALSE(FillBox()->GetValue()) << "unticking one ticks nothing";
}

// The three shapes: at most one ticked, and all greyed out for percentages.
TEST_F(Options, FitAndPadExcludesTheOtherShapes)
{
    wxCheckBox* proportions = Box(F::ID_CHECKBOX2);
    Tick(FillBox(), true);
    Tick(PadBox(), true);
    EXPECT_FALSE(FillBox()->GetValue());
    EXPECT_FALSE(proportions->GetValue());
    Tick(proportions, true);
    EXPECT_FALSE(PadBox()->GetValue());
    Tick(PadBox(), true);
    EXPECT_FALSE(proportions->GetValue());
    ChooseMode(1);
    EXPECT_FALSE(PadBox()->IsEnabled());
    ChooseMode(0);
    EXPECT_TRUE(PadBox()->IsEnabled());
}

// Its number means something only once "Print resolution" is ticked.
TEST_F(Options, ThePrintResolutionsNumberFollowsItsBox)
{
    auto* dots =
        dynamic_cast<wxTextCtrl*>(frame->FindWindow(PrintResolutionOption::kNumberName));
    EXPECT_EQ(dots->GetValue(), "300");
    EXPECT_FALSE(dots->IsEnabled());
    Tick(Named(PrintResolutionOption::kBoxName), true);
    EXPECT_TRUE(dots->IsEnabled());
}

// Real key presses through the X server, from the start button on until the
// focus comes back round to a text box, which keeps the Tab key.
TEST_F(Options, TabReachesEveryOption)
{
    frame->Raise();
    wxWindow* start = frame->FindWindow(F::ID_BUTTON3);
    start->SetFocus();
    ASSERT_TRUE(WaitUntil([start] { return wxWindow::FindFocus() == start; }));

    std::vector<wxWindow*> visited;
    wxUIActionSimulator keyboard;
    for (int i = 0; i < 20; ++i) {
        wxWindow* before = wxWindow::FindFocus();
        keyboard.Char(WXK_TAB);
        WaitUntil([before] { return wxWindow::FindFocus() != before; });
        wxWindow* focus = wxWindow::FindFocus();
        // wxGTK does not see the focus on the button inside a choice; the
        // arrow key a keyboard user would press shows whether it is there.
        if (!focus) {
            const int chosen = SaveAs()->GetSelection();
            keyboard.Char(WXK_DOWN);
            if (WaitUntil([this, chosen] { return SaveAs()->GetSelection() != chosen; }))
                focus = SaveAs();
        }
        if (!focus || dynamic_cast<wxTextCtrl*>(focus))
            break;
        visited.push_back(focus);
    }
    for (wxWindow* option : {frame->FindWindow(F::ID_CHECKBOX1), frame->FindWindow(F::ID_CHECKBOX2),
                             frame->FindWindow(F::ID_CHECKBOX3), frame->FindWindow(F::ID_CHECKBOX4),
                             frame->FindWindow(F::ID_CHOICE1),
                             static_cast<wxWindow*>(FillBox()),
                             static_cast<wxWindow*>(KeepDatesBox()),
                             static_cast<wxWindow*>(AtMostBox())}) {
        EXPECT_NE(std::find(visited.begin(), visited.end(), option), visited.end())
            << option->GetName() << " is never reached";
    }
}

TEST_F(Options, AreRememberedAcrossTwoStarts)
{
    EXPECT_EQ(Find<wxTextCtrl>(F::ID_TEXTCTRL1)->GetValue(), "") << "a first start";

    const wxString texts[] = {"/photos/", "/photos small/", "800", "60%"};
    const long boxes[] = {F::ID_TEXTCTRL1, F::ID_TEXTCTRL2, F::ID_TEXTCTRL3, F::ID_TEXTCTRL4};
    for (int i = 0; i < 4; ++i)
        Find<wxTextCtrl>(boxes[i])->ChangeValue(texts[i]);
    ChooseMode(1);
    for (long id : {F::ID_CHECKBOX1, F::ID_CHECKBOX2, F::ID_CHECKBOX3, F::ID_CHECKBOX4})
        Box(id)->SetValue(true);
    SaveAs()->SetSelection(3);
    frame->Move(37, 53);
    const wxPoint position = frame->GetPosition();
    frame->Close();
    wxTheApp->ProcessIdle();
    ASSERT_FALSE(frame) << "the window did not close";

    frame = new ToskavelFrame(nullptr, wxID_ANY);
    frame->Show();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Find<wxTextCtrl>(boxes[i])->GetValue(), texts[i]);
    EXPECT_EQ(Find<wxRadioBox>(F::ID_RADIOBOX1)->GetSelection(), 1);
    for (long id : {F::ID_CHECKBOX1, F::ID_CHECKBOX2, F::ID_CHECKBOX3, F::ID_CHECKBOX4})
        EXPECT_TRUE(Box(id)->GetValue()) << Box(id)->GetLabel();
    EXPECT_FALSE(Box(F::ID_CHECKBOX2)->IsEnabled()) << "percentage mode came back";
    EXPECT_EQ(SaveAs()->GetStringSelection(), "WebP");
    EXPECT_EQ(frame->GetPosition(), position);
}

TEST_F(Options, FillDatesAndSizeLimitAreRememberedAcrossTwoStarts)
{
    Tick(FillBox(), true);
    Tick(KeepDatesBox(), true);
    Tick(AtMostBox(), true);
    KilobytesBox()->ChangeValue("750");
    frame->Close();
    wxTheApp->ProcessIdle();
    ASSERT_FALSE(frame) << "the window did not close";

    frame = new ToskavelFrame(nullptr, wxID_ANY);
    frame->Show();
    EXPECT_TRUE(FillBox()->GetValue());
    EXPECT_FALSE(Box(F::ID_CHECKBOX2)->GetValue());
    EXPECT_TRUE(KeepDatesBox()->GetValue());
    EXPECT_TRUE(AtMostBox()->GetValue());
    EXPECT_EQ(KilobytesBox()->GetValue(), "750");
    EXPECT_TRUE(KilobytesBox()->IsEnabled());
}

TEST_F(Options, PaddingResolutionAndProgressiveScansAreRememberedAcrossTwoStarts)
{
    auto* dots =
        dynamic_cast<wxTextCtrl*>(frame->FindWindow(PrintResolutionOption::kNumberName));
    Tick(PadBox(), true);
    Tick(Named(PrintResolutionOption::kBoxName), true);
    dots->ChangeValue("600");
    Tick(Named(ProgressiveOption::kName), true);
    frame->Close();
    wxTheApp->ProcessIdle();
    ASSERT_FALSE(frame) << "the window did not close";

    frame = new ToskavelFrame(nullptr, wxID_ANY);
    frame->Show();
    EXPECT_TRUE(PadBox()->GetValue());
    EXPECT_FALSE(FillBox()->GetValue());
    EXPECT_FALSE(Box(F::ID_CHECKBOX2)->GetValue());
    EXPECT_TRUE(Named(PrintResolutionOption::kBoxName)->GetValue());
    dots = dynamic_cast<wxTextCtrl*>(frame->FindWindow(PrintResolutionOption::kNumberName));
    EXPECT_EQ(dots->GetValue(), "600");
    EXPECT_TRUE(dots->IsEnabled());
    EXPECT_TRUE(Named(ProgressiveOption::kName)->GetValue());
}

struct DropRow {
    const char* what;
    long target;  // 0: the window itself
    long box;     // the box the folder should land in
};

TEST_F(Options, AFolderDroppedFillsItsBox)
{
    TempDir dir;
    const wxString folder = dir.MakeSubdir("dropped");
    WriteBytes(dir.File("file.txt"), "not a folder");
    const DropRow drops[] = {
        {"on the source box", F::ID_TEXTCTRL1, F::ID_TEXTCTRL1},
        {"on the destination box", F::ID_TEXTCTRL2, F::ID_TEXTCTRL2},
        {"anywhere else on the window", 0, F::ID_TEXTCTRL1},
    };
    for (const DropRow& drop : drops) {
        SCOPED_TRACE(drop.what);
        for (long id : {F::ID_TEXTCTRL1, F::ID_TEXTCTRL2})
            Find<wxTextCtrl>(id)->ChangeValue("before");
        wxWindow* target = drop.target ? frame->FindWindow(drop.target) : frame.get();
        auto* dropTarget = dynamic_cast<wxFileDropTarget*>(target->GetDropTarget());
        ASSERT_NE(dropTarget, nullptr);

        // A file alone is refused and changes nothing; a folder among files is taken.
        wxArrayString paths;
        paths.Add(dir.File("file.txt"));
        EXPECT_FALSE(dropTarget->OnDropFiles(5, 5, paths));
        EXPECT_EQ(Find<wxTextCtrl>(drop.box)->GetValue(), "before");
        paths.Add(folder);
        EXPECT_TRUE(dropTarget->OnDropFiles(5, 5, paths));
        for (long id : {F::ID_TEXTCTRL1, F::ID_TEXTCTRL2})
            EXPECT_EQ(Find<wxTextCtrl>(id)->GetValue(), id == drop.box ? folder + kSep : "before");
    }
}

}  // namespace
