/*
 * Checks the main window's option controls as a user meets them: their layout, starting values,
 * Tab order and names when folded away, what survives closing the window and opening a new one,
 * folders dropped on it, and the picture count under the source. The fixture finds a control anew
 * on each call, which the tests with two starts need, as their first window is destroyed midway.
 * Setting a check box, choice or radio box from code sends no event, so helpers such as Tick set
 * the value and then send by hand the event a click would bring.
 */
#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dnd.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "main_window/check_box_option.h"
#include "main_window/chroma_option.h"
#include "main_window/more_options_fold.h"
#include "main_window/picture_count.h"
#include "main_window/print_resolution_option.h"
#include "main_window/resampling_option.h"
#include "main_window/size_limit_option.h"
#include "tests/support/test_images.h"
#include "tests/window/frame_fixture.h"

namespace {

using F = ToskavelFrame;
const wxString kSep(wxFILE_SEP_PATH);

// What the layout test expects of one control: an id of 0 skips the id check and an empty label
// skips the label check.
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
        {F::ID_CHOICE2, "ID_CHOICE2", wxCLASSINFO(wxChoice), ""},
        {F::ID_CHECKBOX3, "ID_CHECKBOX3", wxCLASSINFO(wxCheckBox), "Only shrink"},
        {F::ID_CHECKBOX4, "ID_CHECKBOX4", wxCLASSINFO(wxCheckBox),
         "Remove location and private details"},
        {F::ID_STATICTEXT5, "ID_STATICTEXT5", wxCLASSINFO(wxStaticText), "Save as:"},
        {F::ID_CHOICE1, "ID_CHOICE1", wxCLASSINFO(wxChoice), ""},
        {0, kKeepDatesFlag.name, wxCLASSINFO(wxCheckBox), "Keep file dates"},
        {0, SizeLimitOption::kBoxName, wxCLASSINFO(wxCheckBox), "At most"},
        {0, SizeLimitOption::kNumberName, wxCLASSINFO(wxTextCtrl), ""},
        {0, kSrgbFlag.name, wxCLASSINFO(wxCheckBox), "Convert colours to sRGB"},
        {0, PrintResolutionOption::kBoxName, wxCLASSINFO(wxCheckBox), "Print at"},
        {0, PrintResolutionOption::kNumberName, wxCLASSINFO(wxTextCtrl), ""},
        {0, kProgressiveFlag.name, wxCLASSINFO(wxCheckBox), "Progressive JPEG"},
        {0, ResamplingOption::kChoiceName, wxCLASSINFO(wxChoice), ""},
        {0, ResamplingOption::kLinearName, wxCLASSINFO(wxCheckBox), "Linear light"},
        {0, ResamplingOption::kSharpenName, wxCLASSINFO(wxCheckBox), "Sharpen"},
        {0, ChromaOption::kChoiceName, wxCLASSINFO(wxChoice), ""},
    };
    const long partsControls[12] = {F::ID_TEXTCTRL1,   F::ID_TEXTCTRL2,   F::ID_BUTTON2,
                                    F::ID_STATICTEXT1, F::ID_STATICTEXT2, F::ID_STATICTEXT3,
                                    F::ID_STATICTEXT4, F::ID_TEXTCTRL3,   F::ID_TEXTCTRL4,
                                    F::ID_BUTTON3,     F::ID_BUTTON1,     F::ID_RADIOBOX1};

    wxCheckBox* Box(long id) const { return Find<wxCheckBox>(id); }
    wxChoice* Shape() const { return Find<wxChoice>(F::ID_CHOICE2); }
    wxCheckBox* KeepDatesBox() const { return Named(kKeepDatesFlag.name); }
    wxCheckBox* AtMostBox() const { return Named(SizeLimitOption::kBoxName); }
    wxCheckBox* SrgbBox() const { return Named(kSrgbFlag.name); }
    wxCheckBox* ResolutionBox() const { return Named(PrintResolutionOption::kBoxName); }
    wxCheckBox* ProgressiveBox() const { return Named(kProgressiveFlag.name); }
    // Null if no window has that name or it is not a text box; the other lookups by name work the
    // same way for their own type.
    wxTextCtrl* DotsBox() const
    {
        return dynamic_cast<wxTextCtrl*>(frame->FindWindow(PrintResolutionOption::kNumberName));
    }
    wxCheckBox* LinearBox() const { return Named(ResamplingOption::kLinearName); }
    wxCheckBox* SharpenBox() const { return Named(ResamplingOption::kSharpenName); }
    wxChoice* Resampling() const
    {
        return dynamic_cast<wxChoice*>(frame->FindWindow(ResamplingOption::kChoiceName));
    }
    wxChoice* ChromaChoice() const
    {
        return dynamic_cast<wxChoice*>(frame->FindWindow(ChromaOption::kChoiceName));
    }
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
        // Handlers may ask the box or the event, so both carry the new value.
        box->SetValue(value);
        wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
        event.SetInt(value);
        event.SetEventObject(box);
        // Handlers run before this returns, so a test can check the effect on its next line.
        box->ProcessWindowEvent(event);
    }
    wxChoice* SaveAs() const { return Find<wxChoice>(F::ID_CHOICE1); }

    // As a click on "More options" does.
    void OpenMoreOptions()
    {
        wxWindow* fold = frame->FindWindow(MoreOptionsFold::kButtonName);
        // A failed ASSERT leaves this helper only; the test that called it goes on.
        ASSERT_NE(fold, nullptr);
        wxCommandEvent click(wxEVT_BUTTON, fold->GetId());
        click.SetEventObject(fold);
        fold->ProcessWindowEvent(click);
    }

    // Uses the values of Fit as positions in the choice, so the two have to stay in the same
    // order.
    void ChooseShape(Fit fit)
    {
        Shape()->SetSelection(static_cast<int>(fit));
        wxCommandEvent event(wxEVT_CHOICE, F::ID_CHOICE2);
        event.SetInt(static_cast<int>(fit));
        event.SetEventObject(Shape());
        Shape()->ProcessWindowEvent(event);
    }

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

TEST_F(Options, AreReadableAndUnclippedOnceMoreOptionsAreOpen)
{
    OpenMoreOptions();
    // Starts at 0,0 and has the client area's size. A child's GetRect is in its parent's client
    // coordinates, so the two can be compared because the parent is the frame itself, which is
    // checked below.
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
            // The label may hold an & that marks its access key; the table has the plain text.
            EXPECT_EQ(wxControl::RemoveMnemonics(control->GetLabel()), row.label);
        }
        const wxRect rect = control->GetRect();
        EXPECT_TRUE(inner.Contains(rect));
        // A box for a number needs the width of its digits only.
        if (!control->IsKindOf(wxCLASSINFO(wxTextCtrl))) {
            // The best size is what the control asks for its present text, so anything narrower
            // would cut it.
            EXPECT_GE(rect.width, control->GetBestSize().x) << "its text is cut off";
        }
        EXPECT_GE(rect.height, control->GetBestSize().y) << "its text is cut off";
        for (long other : partsControls) {
            const wxRect taken = frame->FindWindow(other)->GetRect();
            EXPECT_FALSE(rect.Intersects(taken)) << "overlaps " << frame->FindWindow(other)->GetName();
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
    EXPECT_EQ(Shape()->GetSelection(), static_cast<int>(Fit::Stretch));
    for (wxCheckBox* box : {Box(F::ID_CHECKBOX1), Box(F::ID_CHECKBOX3), Box(F::ID_CHECKBOX4),
                            KeepDatesBox(), AtMostBox(), SrgbBox(), ResolutionBox(),
                            ProgressiveBox(), LinearBox(), SharpenBox()}) {
        EXPECT_FALSE(box->GetValue()) << box->GetLabel();
        EXPECT_TRUE(box->IsEnabled()) << box->GetLabel();
    }
    // Its number means something only once "At most" is ticked.
    EXPECT_EQ(KilobytesBox()->GetValue(), "500");
    // The default is shown though the box is off; only the event sent by Tick turns it on.
    EXPECT_FALSE(KilobytesBox()->IsEnabled());
    Tick(AtMostBox(), true);
    EXPECT_TRUE(KilobytesBox()->IsEnabled());
    // And that of "Print at" once it is.
    EXPECT_EQ(DotsBox()->GetValue(), "300");
    EXPECT_FALSE(DotsBox()->IsEnabled());
    Tick(ResolutionBox(), true);
    EXPECT_TRUE(DotsBox()->IsEnabled());
    // Only what this build can write.
    std::vector<wxString> expected = {"Same format", "JPEG", "PNG"};
#if TOSKAVEL_WEBP
    // Added in the order of the choice, as the whole list is compared: WebP, where built in, gets
    // index 3 after the three entries above.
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
    // Chroma as the source has it until another is chosen.
    const wxArrayString chromas = ChromaChoice()->GetStrings();
    EXPECT_EQ(std::vector<wxString>(chromas.begin(), chromas.end()),
              (std::vector<wxString>{"As the source", "4:4:4", "4:2:2", "4:2:0"}));
    EXPECT_EQ(ChromaChoice()->GetSelection(), 0);
}

TEST_F(Options, ShapeIsDisabledInPercentageMode)
{
    // Mode 1 is percentage, where the shape cannot be chosen; going back to 0 must enable it
    // again.
    ChooseMode(1);
    EXPECT_FALSE(Shape()->IsEnabled());
    ChooseMode(0);
    EXPECT_TRUE(Shape()->IsEnabled());
}

// The filters, Lanczos 3 first and chosen at the start.
TEST_F(Options, ResamplingOffersEveryFilterLanczos3First)
{
    // The order matters beyond the look: a test below picks "Nearest (pixel art)" by its index, 3.
    const wxArrayString filters = Resampling()->GetStrings();
    EXPECT_EQ(std::vector<wxString>(filters.begin(), filters.end()),
              (std::vector<wxString>{"Lanczos 3 (sharp)", "Area (no haloes)", "Mitchell (softer)",
                                     "Nearest (pixel art)"}));
    EXPECT_EQ(Resampling()->GetSelection(), 0);
}

// Right under the size boxes, in the size's group.
TEST_F(Options, ResamplingLiesUnderTheSizeBoxes)
{
    const wxRect boxes = Find<wxTextCtrl>(F::ID_TEXTCTRL4)->GetRect();
    const wxRect choice = Resampling()->GetRect();
    EXPECT_GE(choice.y, boxes.GetBottom());
    EXPECT_LT(choice.y, Find<wxChoice>(F::ID_CHOICE2)->GetRect().y) << "above the shape";
    // A loose bound, three box widths to the right at most: it keeps the choice near the size
    // boxes without fixing its position.
    EXPECT_LT(choice.x, boxes.GetRight() + boxes.width * 3);
    EXPECT_EQ(LinearBox()->GetRect().y, SharpenBox()->GetRect().y) << "on one row";
    EXPECT_GT(LinearBox()->GetRect().y, choice.y) << "under the choice";
}

// Stretch, fit inside, fill or pad: one choice, in the order of the presets
// dialog.
TEST_F(Options, ShapeOffersStretchFitInsideFillAndCropAndFitAndPad)
{
    // The order has to be that of Fit, whose values ChooseShape uses as indexes.
    const wxArrayString shapes = Shape()->GetStrings();
    EXPECT_EQ(std::vector<wxString>(shapes.begin(), shapes.end()),
              (std::vector<wxString>{"Stretch", "Fit inside", "Fill and crop", "Fit and pad"}));
}

// The options folded away are named beside "More options" when ticked.
TEST_F(Options, MoreOptionsNameWhatIsTickedEvenWhenFolded)
{
    auto* summary = frame->FindWindow(MoreOptionsFold::kSummaryName);
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->GetLabel(), "");
    EXPECT_FALSE(Box(F::ID_CHECKBOX4)->IsShown()) << "folded at the start";
    // The box is hidden here; the event goes straight to it, so ticking works while it is folded
    // away.
    Tick(Box(F::ID_CHECKBOX4), true);
    Tick(KeepDatesBox(), true);
    EXPECT_EQ(summary->GetLabel(), "Remove location and private details, Keep file dates");
    Tick(Box(F::ID_CHECKBOX4), false);
    EXPECT_EQ(summary->GetLabel(), "Keep file dates");
    OpenMoreOptions();
    EXPECT_TRUE(Box(F::ID_CHECKBOX4)->IsShown());
    EXPECT_TRUE(KeepDatesBox()->IsShown());
    EXPECT_EQ(summary->GetLabel(), "Keep file dates");
}

// Real key presses through the X server, from the source box on until the
// focus comes back round to it.
TEST_F(Options, TabReachesEveryOption)
{
    // Hidden controls take no focus, so the fold has to be open before Tab can reach what is in
    // it.
    OpenMoreOptions();
    // The simulated keys go to whichever window is active, so this one is raised and the focus
    // waited for before the first press.
    frame->Raise();
    wxWindow* source = frame->FindWindow(F::ID_TEXTCTRL1);
    source->SetFocus();
    ASSERT_TRUE(WaitUntil([source] { return wxWindow::FindFocus() == source; }));

    std::vector<wxWindow*> visited;
    wxUIActionSimulator keyboard;
    // At most 40 presses, so the test ends even if the focus never comes back to the source box.
    for (int i = 0; i < 40; ++i) {
        wxWindow* before = wxWindow::FindFocus();
        keyboard.Char(WXK_TAB);
        // The result is ignored: between two neighbouring choices FindFocus is null before and
        // after, so this wait just runs out.
        WaitUntil([before] { return wxWindow::FindFocus() != before; });
        wxWindow* focus = wxWindow::FindFocus();
        // wxGTK does not see the focus on the button inside a choice; the
        // arrow key a keyboard user would press shows whether it is there.
        if (!focus) {
            // The choices that may hold the unseen focus. The one whose selection moves on the
            // Down key has it, which needs an entry below the one chosen.
            const std::vector<wxChoice*> choices = {
                Find<wxChoice>(F::ID_CHOICE1), Find<wxChoice>(F::ID_CHOICE2),
                dynamic_cast<wxChoice*>(frame->FindWindow("size_choice")), Resampling(),
                ChromaChoice()};
            std::vector<int> chosen;
            for (wxChoice* choice : choices)
                chosen.push_back(choice->GetSelection());
            keyboard.Char(WXK_DOWN);
            WaitUntil([&] {
                // The lambda writes the choice it finds into focus, which then counts as visited
                // like a control seen directly.
                for (size_t c = 0; c < choices.size(); ++c)
                    if (choices[c]->GetSelection() != chosen[c])
                        focus = choices[c];
                return focus != nullptr;
            });
        }
        // Back at the source the round is complete; with still no focus found, pressing on would
        // tell nothing more.
        if (!focus || focus == source)
            break;
        visited.push_back(focus);
    }
    // The casts give the list a single element type. The number boxes are not in it: they are
    // disabled while their options are unticked, and Tab passes over them.
    for (wxWindow* option : {frame->FindWindow(F::ID_CHECKBOX1), frame->FindWindow(F::ID_CHECKBOX3),
                             frame->FindWindow(F::ID_CHECKBOX4), frame->FindWindow(F::ID_CHOICE1),
                             static_cast<wxWindow*>(KeepDatesBox()),
                             static_cast<wxWindow*>(AtMostBox()),
                             static_cast<wxWindow*>(SrgbBox()),
                             static_cast<wxWindow*>(ResolutionBox()),
                             static_cast<wxWindow*>(ProgressiveBox()),
                             static_cast<wxWindow*>(LinearBox()),
                             static_cast<wxWindow*>(SharpenBox()),
                             static_cast<wxWindow*>(ChromaChoice())}) {
        EXPECT_NE(std::find(visited.begin(), visited.end(), option), visited.end())
            << option->GetName() << " is never reached";

    }
}

TEST_F(Options, AreRememberedAcrossTwoStarts)
{
    // The window starts with nothing remembered, so what the second one shows can only come from
    // the first.
    EXPECT_EQ(Find<wxTextCtrl>(F::ID_TEXTCTRL1)->GetValue(), "") << "a first start";

    // One text has a percent sign and one a space, so they must come back exactly as written.
    const wxString texts[] = {"/photos/", "/photos small/", "800", "60%"};
    const long boxes[] = {F::ID_TEXTCTRL1, F::ID_TEXTCTRL2, F::ID_TEXTCTRL3, F::ID_TEXTCTRL4};
    for (int i = 0; i < 4; ++i)
        Find<wxTextCtrl>(boxes[i])->ChangeValue(texts[i]);
    // Sends the event, which turns the shape off; its selection set below must be remembered all
    // the same.
    ChooseMode(1);
    for (long id : {F::ID_CHECKBOX1, F::ID_CHECKBOX3, F::ID_CHECKBOX4})
        Box(id)->SetValue(true);
    Shape()->SetSelection(static_cast<int>(Fit::Inside));
    // Index 3 is WebP in a build that has it: Same format, JPEG and PNG are 0 to 2.
    SaveAs()->SetSelection(3);
    frame->Move(37, 53);
    // Read back rather than taken as 37,53, since a window manager may place the window elsewhere.
    const wxPoint position = frame->GetPosition();
    frame->Close();
    // Close only puts the window on the list to be destroyed; idle processing deletes it, and
    // frame turns null. Without this the new window would start before the old one is gone.
    wxTheApp->ProcessIdle();
    ASSERT_FALSE(frame) << "the window did not close";

    // From here on the lookups find the new window's controls; pointers taken before are dead.
    frame = new ToskavelFrame(nullptr, wxID_ANY);
    frame->Show();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Find<wxTextCtrl>(boxes[i])->GetValue(), texts[i]);
    EXPECT_EQ(Find<wxRadioBox>(F::ID_RADIOBOX1)->GetSelection(), 1);
    for (long id : {F::ID_CHECKBOX1, F::ID_CHECKBOX3, F::ID_CHECKBOX4})
        EXPECT_TRUE(Box(id)->GetValue()) << Box(id)->GetLabel();
    EXPECT_EQ(Shape()->GetSelection(), static_cast<int>(Fit::Inside));
    EXPECT_FALSE(Shape()->IsEnabled()) << "percentage mode came back";
    EXPECT_EQ(SaveAs()->GetStringSelection(), "WebP");
    EXPECT_EQ(frame->GetPosition(), position);
}

TEST_F(Options, FillDatesSizeLimitSrgbAndChromaAreRememberedAcrossTwoStarts)
{
    ChooseShape(Fit::Fill);
    ChromaChoice()->SetStringSelection("4:2:2");
    Tick(KeepDatesBox(), true);
    Tick(SrgbBox(), true);
    Resampling()->SetSelection(3);
    Tick(LinearBox(), true);
    Tick(SharpenBox(), true);
    Tick(AtMostBox(), true);
    // 750 and not the default 500, which a window that remembered nothing would show too.
    KilobytesBox()->ChangeValue("750");
    frame->Close();
    wxTheApp->ProcessIdle();
    ASSERT_FALSE(frame) << "the window did not close";

    frame = new ToskavelFrame(nullptr, wxID_ANY);
    frame->Show();
    EXPECT_EQ(Shape()->GetSelection(), static_cast<int>(Fit::Fill));
    EXPECT_TRUE(KeepDatesBox()->GetValue());
    EXPECT_TRUE(SrgbBox()->GetValue());
    EXPECT_EQ(ChromaChoice()->GetStringSelection(), "4:2:2");
    EXPECT_TRUE(AtMostBox()->GetValue());
    EXPECT_EQ(KilobytesBox()->GetValue(), "750");
    // The test sends no event to the new window, which therefore has to enable the number box
    // itself when it restores the tick.
    EXPECT_TRUE(KilobytesBox()->IsEnabled());
    EXPECT_EQ(Resampling()->GetStringSelection(), "Nearest (pixel art)");
    EXPECT_TRUE(LinearBox()->GetValue());
    EXPECT_TRUE(SharpenBox()->GetValue());
}

TEST_F(Options, PaddingResolutionAndProgressiveScansAreRememberedAcrossTwoStarts)
{
    ChooseShape(Fit::Pad);
    Tick(ResolutionBox(), true);
    // 600, as the default 300 would come back even if nothing had been saved.
    DotsBox()->ChangeValue("600");
    Tick(ProgressiveBox(), true);
    frame->Close();
    wxTheApp->ProcessIdle();
    ASSERT_FALSE(frame) << "the window did not close";

    frame = new ToskavelFrame(nullptr, wxID_ANY);
    frame->Show();
    EXPECT_EQ(Shape()->GetSelection(), static_cast<int>(Fit::Pad));
    EXPECT_TRUE(ResolutionBox()->GetValue());
    EXPECT_EQ(DotsBox()->GetValue(), "600");
    EXPECT_TRUE(DotsBox()->IsEnabled());
    EXPECT_TRUE(ProgressiveBox()->GetValue());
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
        // Both boxes are reset, so a folder landing in the wrong one shows as well.
        for (long id : {F::ID_TEXTCTRL1, F::ID_TEXTCTRL2})
            Find<wxTextCtrl>(id)->ChangeValue("before");
        // The frame needs a drop target of its own, for drops that miss both boxes.
        wxWindow* target = drop.target ? frame->FindWindow(drop.target) : frame.get();
        // OnDropFiles is called as the toolkit would at the end of a drag, with a point inside the
        // target; no real drag is needed.
        auto* dropTarget = dynamic_cast<wxFileDropTarget*>(target->GetDropTarget());
        ASSERT_NE(dropTarget, nullptr);

        // A file alone is refused and changes nothing; a folder among files is taken.
        wxArrayString paths;
        paths.Add(dir.File("file.txt"));
        EXPECT_FALSE(dropTarget->OnDropFiles(5, 5, paths));
        EXPECT_EQ(Find<wxTextCtrl>(drop.box)->GetValue(), "before");
        // file.txt is still in the array, so the folder comes second and the file must be passed
        // over.
        paths.Add(folder);
        EXPECT_TRUE(dropTarget->OnDropFiles(5, 5, paths));
        // The box meant gets the folder with a separator at its end, the other keeps its text.
        for (long id : {F::ID_TEXTCTRL1, F::ID_TEXTCTRL2})
            EXPECT_EQ(Find<wxTextCtrl>(id)->GetValue(), id == drop.box ? folder + kSep : "before");
    }
}

}  // namespace

namespace {

// "2 images" under the source, said again once the typing stops: what the
// run would take, pictures only, subfolders when ticked.
TEST_F(Options, TheSourceSaysHowManyImagesItHolds)
{
    TempDir dir;
    const wxString photos = dir.MakeSubdir("photos");
    WriteTestImage(wxFileName(photos, "a.jpg").GetFullPath(), 8, 8, wxBITMAP_TYPE_JPEG);
    WriteTestImage(wxFileName(photos, "b.png").GetFullPath(), 8, 8, wxBITMAP_TYPE_PNG);
    WriteBytes(wxFileName(photos, "notes.txt").GetFullPath(), "no picture");
    // An empty name makes GetFullPath end in a separator, so this gives the folder inner within
    // photos.
    const wxString inner = wxFileName(photos, "").GetFullPath() + "inner";
    wxFileName::Mkdir(inner);
    WriteTestImage(wxFileName(inner, "c.jpg").GetFullPath(), 8, 8, wxBITMAP_TYPE_JPEG);

    auto* count = frame->FindWindow(PictureCount::kName);
    ASSERT_NE(count, nullptr);
    auto* source = Find<wxTextCtrl>(F::ID_TEXTCTRL1);
    // Each text differs from the one before it, so the wait below cannot be met by a count left
    // from the last row. photos holds two pictures and inner a third, hence 2 without subfolders
    // and 3 with them; the mask *.png leaves b.png alone.
    const struct {
        wxString typed;
        bool subfolders;
        const char* said;
    } rows[] = {
        {photos, false, "2 images"},
        {photos, true, "3 images"},
        {wxFileName(photos, "*.png").GetFullPath(), false, "1 image"},
        {photos + "x" + kSep, false, "no such folder"},
        {"", false, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        // Ticked or cleared in each row, so that no row inherits the state of the one before.
        Tick(Box(F::ID_CHECKBOX1), row.subfolders);
        source->SetValue(row.typed);  // as typing does, with its event
        // The count comes after a pause in typing, from the window's timer.
        EXPECT_TRUE(RunUntil([&] { return count->GetLabel() == row.said; }, 10000))
            << count->GetLabel();
    }
}

}  // namespace
