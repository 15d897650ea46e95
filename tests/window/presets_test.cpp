/*
 * Drives the main window and the presets dialog through their real controls and checks how size
 * presets behave: filling the size controls, naming files and folders, being edited, and surviving
 * a restart. The helpers set a control and then send the event a user's action would have sent, so
 * the program's handlers have run by the time a helper returns. Dialogs opened modally by the
 * window are answered by a hook, while other tests build the dialog directly. Tests of the store
 * close the window and create a new one, so control pointers taken before that must not be used
 * afterwards.
 */
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/gauge.h>
#include <wx/listbox.h>
#include <wx/radiobox.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "main_window/fit_choice.h"
#include "main_window/presets_dialog.h"
#include "tests/support/test_images.h"
#include "tests/window/frame_fixture.h"

namespace {

using F = ToskavelFrame;

// Looks a control up by its window name below `parent`. A missing name and a control of another
// class both give nullptr and the same message. It uses EXPECT because GoogleTest's ASSERT macros
// return without a value, which a function returning a pointer cannot do.
template <class Control>
Control* Named(wxWindow* parent, const char* name)
{
    auto* control = dynamic_cast<Control*>(wxWindow::FindWindowByName(name, parent));
    EXPECT_NE(control, nullptr) << "no control named " << name;
    return control;
}

// As a user's click does: the control changes, then its event comes.
void Choose(wxChoice* choice, const wxString& entry)
{
    // Setting the selection from code sends no event, hence the one built below. A failed ASSERT
    // leaves this helper, not the test that called it.
    ASSERT_TRUE(choice->SetStringSelection(entry)) << entry;
    wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
    event.SetInt(choice->GetSelection());
    event.SetEventObject(choice);
    // Handled synchronously: what the handlers change can be checked on the next line of the test.
    choice->ProcessWindowEvent(event);
}

// Flips one tick and reports it. The event carries the item's index, not its new state, so the
// tick has to be changed before the event goes out.
void Toggle(wxCheckListBox* list, unsigned item)
{
    list->Check(item, !list->IsChecked(item));
    wxCommandEvent event(wxEVT_CHECKLISTBOX, list->GetId());
    event.SetInt(static_cast<int>(item));
    event.SetEventObject(list);
    list->ProcessWindowEvent(event);
}

// SetValue on a check box sends nothing by itself. The new value is set first, so a handler sees
// the same state whether it asks the event or the box.
void ClickBox(wxCheckBox* box)
{
    box->SetValue(!box->GetValue());
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetInt(box->GetValue());
    event.SetEventObject(box);
    box->ProcessWindowEvent(event);
}

// `mode` is the entry's index: 0 for pixels, 1 for percentages.
void ChooseMode(wxRadioBox* modes, int mode)
{
    modes->SetSelection(mode);
    wxCommandEvent event(wxEVT_RADIOBOX, modes->GetId());
    event.SetInt(mode);
    event.SetEventObject(modes);
    modes->ProcessWindowEvent(event);
}

// Answers the presets dialog by letting `edit` work on it, then OK.
class PresetsDialogHook : public wxModalDialogHook {
public:
    explicit PresetsDialogHook(std::function<void(PresetsDialog&)> edit) : m_edit(std::move(edit))
    {
        // From here until the hook is destroyed, modal dialogs are reported to it. wxWidgets asks
        // the hook registered last first, so a newer hook takes precedence over older ones.
        Register();
    }

    // Counts the presets dialogs answered, so that a test can tell that its `edit` really ran;
    // without that check, expectations inside `edit` could be skipped unnoticed.
    int shown = 0;

protected:
    // Called by ShowModal before the dialog appears. wxID_NONE lets the dialog take its normal
    // course; another value becomes ShowModal's result and the dialog is never put on the screen.
    // So `edit` works on a constructed but unshown dialog, and the caller then goes on as if OK
    // had been pressed.
    int Enter(wxDialog* dialog) override
    {
        auto* presets = dynamic_cast<PresetsDialog*>(dialog);
        if (!presets)
            return wxID_NONE;
        ++shown;
        m_edit(*presets);
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}

private:
    std::function<void(PresetsDialog&)> m_edit;
};

// Looks the controls up anew at each call instead of keeping pointers, because some tests replace
// `frame` midway. The accessors are public since the EditRow functions reach them through a
// `Presets&`, which protected access would not allow.
class Presets : public FrameTest {
public:
    wxChoice* SizeChoice() const { return Named<wxChoice>(frame, "size_choice"); }
    wxCheckListBox* Several() const { return Named<wxCheckListBox>(frame, "several_sizes"); }
    wxTextCtrl* WidthBox() const { return Find<wxTextCtrl>(F::ID_TEXTCTRL3); }
    wxTextCtrl* HeightBox() const { return Find<wxTextCtrl>(F::ID_TEXTCTRL4); }
    wxRadioBox* Modes() const { return Find<wxRadioBox>(F::ID_RADIOBOX1); }
    wxChoice* Shape() const { return Find<wxChoice>(F::ID_CHOICE2); }
    wxCheckBox* OnlyShrink() const { return Find<wxCheckBox>(F::ID_CHECKBOX3); }

    // Clicks a button known by its window name, where Click takes an id.
    void ClickButton(const char* name)
    {
        wxWindow* button = wxWindow::FindWindowByName(name, frame);
        ASSERT_NE(button, nullptr);
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
    }
};

// Under the size boxes, above the bar; the several sizes with their sizes,
// every one in sight.
TEST_F(Presets, SitUnderTheSizeBoxesReadableAndUnclipped)
{
    const wxRect inner(frame->GetClientSize());
    const wxRect sizeBox = Find<wxTextCtrl>(F::ID_TEXTCTRL4)->GetRect();
    const wxRect bar = Find<wxGauge>(F::ID_GAUGE1)->GetRect();
    std::vector<wxRect> taken;
    for (const char* name : {"size_choice", "edit_presets", "several_sizes"}) {
        SCOPED_TRACE(name);
        wxWindow* control = wxWindow::FindWindowByName(name, frame);
        ASSERT_NE(control, nullptr);
        // Goes through screen coordinates, so that the rectangle is relative to the frame whatever
        // the control's direct parent is.
        const wxRect rect(frame->ScreenToClient(control->GetScreenPosition()), control->GetSize());
        EXPECT_TRUE(inner.Contains(rect));
        // GetBottom is the last row inside the rectangle, so a control that touches the bar
        // without overlapping it still passes.
        EXPECT_LT(rect.GetBottom(), bar.y);
        EXPECT_GE(rect.width, control->GetBestSize().x) << "its text is cut off";
        // Compares with the controls already placed: none, then one, then two, which covers all
        // three pairs.
        for (const wxRect& other : taken)
            EXPECT_FALSE(rect.Intersects(other));
        taken.push_back(rect);
    }
    EXPECT_GT(taken[0].y, sizeBox.GetBottom()) << "the preset is under the size boxes";
    const wxArrayString labels = Several()->GetStrings();
    EXPECT_EQ(std::vector<wxString>(labels.begin(), labels.end()),
              (std::vector<wxString>{wxString::FromUTF8("Thumbnail (200\u00d7200)"),
                                     wxString::FromUTF8("Small (800\u00d7800)"),
                                     wxString::FromUTF8("Medium (1280\u00d71280)"),
                                     wxString::FromUTF8("Large (1920\u00d71920)"), "Half (50%)"}));
    // A lower bound: the list's inner height must hold one line of text per preset, so five
    // presets need at least five character heights.
    EXPECT_GE(Several()->GetClientSize().y,
              static_cast<int>(Several()->GetCount()) * Several()->GetCharHeight())
        << "every preset in sight";
}

// What the size controls should hold once `preset` is chosen. `fit` says whether the shape is
// Fit::Inside; false stands for any other shape.
struct FillRow {
    const char* preset;
    const char* width;
    const char* height;
    int mode;
    bool fit;
    bool onlyShrink;
};

TEST_F(Presets, ChoosingOneFillsTheSizeControls)
{
    EXPECT_EQ(SizeChoice()->GetStringSelection(), "Custom") << "the default";
    const wxArrayString entries = SizeChoice()->GetStrings();
    EXPECT_EQ(std::vector<wxString>(entries.begin(), entries.end()),
              (std::vector<wxString>{"Custom", "Keep the size", "Thumbnail", "Small", "Medium",
                                     "Large", "Half"}));
    // The order matters, since the rows share one window. "Half" follows "Large", which leaves
    // Fit::Inside and the only-shrink tick behind, so its row also shows that choosing a preset
    // clears what the one before it set.
    const FillRow rows[] = {
        {"Keep the size", "100", "100", 1, false, false},
        {"Thumbnail", "200", "200", 0, true, true}, {"Small", "800", "800", 0, true, true},
        {"Medium", "1280", "1280", 0, true, true},  {"Large", "1920", "1920", 0, true, true},
        {"Half", "50", "50", 1, false, false},
    };
    for (const FillRow& row : rows) {
        SCOPED_TRACE(row.preset);
        Choose(SizeChoice(), row.preset);
        EXPECT_EQ(WidthBox()->GetValue(), row.width);
        EXPECT_EQ(HeightBox()->GetValue(), row.height);
        EXPECT_EQ(Modes()->GetSelection(), row.mode);
        // Relies on the entries of the shape choice standing in the order of the Fit enumerators.
        EXPECT_EQ(Shape()->GetSelection() == static_cast<int>(::Fit::Inside), row.fit);
        EXPECT_EQ(Shape()->IsEnabled(), row.mode == 0) << "greyed for percentages";
        EXPECT_EQ(OnlyShrink()->GetValue(), row.onlyShrink);
        // Filling changes the same boxes a user edits, and an edit turns the choice to "Custom";
        // the preset's name must still be there afterwards.
        EXPECT_EQ(SizeChoice()->GetStringSelection(), row.preset) << "filling is no edit";
    }
}

// One way of editing a size control, given the fixture so that it can reach the controls.
struct EditRow {
    const char* what;
    std::function<void(Presets&)> edit;
};

TEST_F(Presets, EditingASizeControlTurnsTheChoiceBackToCustom)
{
    // Each edit departs from what "Medium" fills in: 1280 by 1280 pixels, fit inside, only shrink.
    // The text boxes use SetValue, which sends a text event as typing does; ChangeValue would
    // change them silently.
    const EditRow rows[] = {
        {"width", [](Presets& t) { t.WidthBox()->SetValue("640"); }},
        {"height", [](Presets& t) { t.HeightBox()->SetValue("480"); }},
        {"mode", [](Presets& t) { ChooseMode(t.Modes(), 1); }},
        {"fit", [](Presets& t) { Choose(t.Shape(), "Stretch"); }},
        {"fill", [](Presets& t) { Choose(t.Shape(), "Fill and crop"); }},
        {"only shrink", [](Presets& t) { ClickBox(t.OnlyShrink()); }},
    };
    for (const EditRow& row : rows) {
        SCOPED_TRACE(row.what);
        // Chosen again for each row, so that the choice has left "Custom" and the previous row's
        // edit is undone before the next one is tried.
        Choose(SizeChoice(), "Medium");
        row.edit(*this);
        EXPECT_EQ(SizeChoice()->GetStringSelection(), "Custom");
    }
}

TEST_F(Presets, TwoTickedStandInForTheSizeControlsAndOneIsChosen)
{
    std::vector<wxWindow*> sizeControls = {WidthBox(), HeightBox(), Modes(), Shape(),
                                           OnlyShrink(), SizeChoice()};
    // Items count from 0 in the order Thumbnail, Small, Medium, Large, Half.
    Toggle(Several(), 1);  // Small alone: that size
    EXPECT_EQ(SizeChoice()->GetStringSelection(), "Small");
    EXPECT_EQ(WidthBox()->GetValue(), "800");
    for (wxWindow* control : sizeControls)
        EXPECT_TRUE(control->IsEnabled()) << control->GetName();

    Toggle(Several(), 4);  // and Half
    for (wxWindow* control : sizeControls)
        EXPECT_FALSE(control->IsEnabled()) << control->GetName();

    // Unticking Small brings the count from two back to one, which must act like ticking Half
    // alone: its values are filled in and the controls come back.
    Toggle(Several(), 1);  // Half alone again
    EXPECT_EQ(SizeChoice()->GetStringSelection(), "Half");
    EXPECT_EQ(Modes()->GetSelection(), 1);
    // The shape stays greyed because Half is a percentage.
    for (wxWindow* control : sizeControls)
        EXPECT_EQ(control->IsEnabled(), control != Shape()) << control->GetName();
}

TEST_F(Presets, ThreeTickedWriteEveryFileInEachSizeAndTheBarCountsEveryCopy)
{
    TempDir dir;
    const wxString in = dir.MakeSubdir("in");
    const wxString out = dir.MakeSubdir("out");
    WriteTestImage(wxFileName(in, "a.png").GetFullPath(), 1000, 500, wxBITMAP_TYPE_PNG);
    WriteTestImage(wxFileName(in, "b.jpg").GetFullPath(), 400, 600, wxBITMAP_TYPE_JPEG);
    // ChangeValue sets the text without sending an event, unlike SetValue.
    Find<wxTextCtrl>(F::ID_TEXTCTRL1)->ChangeValue(in);
    Find<wxTextCtrl>(F::ID_TEXTCTRL2)->ChangeValue(out);
    for (unsigned item : {0u, 1u, 4u})  // Thumbnail, Small, Half; the size boxes stay empty
        Toggle(Several(), item);
    RunBatchToTheEnd();

    // Each ticked preset writes into a folder of its own name below the destination, under the
    // source's file name.
    const auto copy = [&out](const char* folder, const char* file) {
        return ReadImageSize(
            wxFileName(wxFileName(out, folder).GetFullPath(), file).GetFullPath());
    };
    // The 1000x500 picture is scaled by 200/1000 to 200x100, by 800/1000 to 800x400, and halved to
    // 500x250.
    EXPECT_EQ(copy("Thumbnail", "a.png"), wxSize(200, 100));
    EXPECT_EQ(copy("Small", "a.png"), wxSize(800, 400));
    EXPECT_EQ(copy("Half", "a.png"), wxSize(500, 250));
    // For the 400x600 picture the height decides: 200/600 of 400 is 133.3, written as 133. It
    // already fits into 800x800 and Small only shrinks, so that copy keeps 400x600.
    EXPECT_EQ(copy("Thumbnail", "b.jpg"), wxSize(133, 200));
    EXPECT_EQ(copy("Small", "b.jpg"), wxSize(400, 600));
    EXPECT_EQ(copy("Half", "b.jpg"), wxSize(200, 300));
    const wxGauge* gauge = Find<wxGauge>(F::ID_GAUGE1);
    // The bar counts copies, not source files: 2 pictures in 3 sizes make 6.
    EXPECT_EQ(gauge->GetRange(), 6);
    EXPECT_EQ(gauge->GetValue(), 6);
    EXPECT_TRUE(frame->GetStatusBar()->GetStatusText().StartsWith("Finish")) << frame->GetStatusBar()->GetStatusText();
    EXPECT_FALSE(WidthBox()->IsEnabled()) << "still greyed after the run";
    EXPECT_TRUE(Several()->IsEnabled());
}

struct PresetNameRow {
    const char* size;     // chosen under "Size:"
    const char* pattern;  // in "File name:"
    const char* written;  // the copy of a.png, or nullptr when refused
};

// {preset} is the chosen preset's name; with "Custom" there is none to give.
TEST_F(Presets, TheChosenPresetsNameGoesIntoTheFileName)
{
    const PresetNameRow rows[] = {
        {"Small", "{name}-{preset}", "a-Small.png"},
        {"Half", "{preset} {name}", "Half a.png"},
        {"Custom", "{name}-{preset}", nullptr},
    };
    for (const PresetNameRow& row : rows) {
        SCOPED_TRACE(row.size);
        // Fresh folders for each row, so that the names found in `out` come from this row's run
        // alone.
        TempDir dir;
        const wxString in = dir.MakeSubdir("in");
        const wxString out = dir.MakeSubdir("out");
        WriteTestImage(wxFileName(in, "a.png").GetFullPath(), 1000, 500, wxBITMAP_TYPE_PNG);
        Find<wxTextCtrl>(F::ID_TEXTCTRL1)->ChangeValue(in);
        Find<wxTextCtrl>(F::ID_TEXTCTRL2)->ChangeValue(out);
        // Set before the choice is made: a preset overwrites these values, while for "Custom" they
        // leave a usable size in the boxes, so that the refusal is about the pattern and not about
        // an empty size.
        WidthBox()->ChangeValue("10");
        HeightBox()->ChangeValue("10");
        Choose(SizeChoice(), row.size);
        Named<wxTextCtrl>(frame, "FileName")->ChangeValue(row.pattern);
        if (row.written) {
            RunBatchToTheEnd();
            EXPECT_EQ(FileNamesIn(out), std::vector<wxString>{row.written});
            continue;
        }
        // Run directly rather than through RunBatchToTheEnd, as no batch is expected to start: one
        // error is shown and the destination stays empty.
        Click(F::ID_BUTTON3);
        const std::vector<ShownMessage> shown = hook.TakeShown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].caption, "Error");
        EXPECT_TRUE(shown[0].message.Contains("holds {preset}")) << shown[0].message;
        EXPECT_FALSE(frame->IsRunning());
        EXPECT_TRUE(FileNamesIn(out).empty());
    }
}

// A damaged store, as the audit left one: a count that is no number. The
// window says so once, keeps a copy, shows the presets that are there, and
// saves nothing over the file on closing until something was changed.
TEST_F(Presets, ADamagedStoreIsSaidOnceCopiedAndNotSavedOverUnchanged)
{
    // Close leaves the destruction of a top-level window to idle time, so idle processing is run
    // by hand before the pointer is checked. The ASSERT also keeps a second window from being
    // created beside one that refused to close.
    const auto restart = [this] {
        frame->Close();
        wxTheApp->ProcessIdle();
        ASSERT_FALSE(frame) << "the window did not close";
        frame = new ToskavelFrame(nullptr, wxID_ANY);
        frame->Show();
    };
    // The count cannot be read, yet two preset groups follow it. The window is expected to offer
    // just those two, without mixing in the built-in ones.
    const std::string damaged =
        "[Presets]\nCount=3x\n[Presets/1]\nName=Banner\nWidth=1500\nHeight=500\n"
        "[Presets/2]\nName=Shop\nWidth=800\nHeight=800\n";
    // The first window is closed before the damaged text is put in place; the other way round, its
    // saving on closing could overwrite that text.
    frame->Close();
    wxTheApp->ProcessIdle();
    settings.Hold(damaged);
    frame = new ToskavelFrame(nullptr, wxID_ANY);
    frame->Show();

    ASSERT_EQ(log.Warnings().size(), 1u);
    EXPECT_TRUE(log.Warnings()[0].Contains("Presets/Count=3x")) << log.Warnings()[0];
    EXPECT_TRUE(log.Warnings()[0].Contains(settings.File() + ".damaged")) << log.Warnings()[0];
    EXPECT_EQ(ReadBytes(settings.File() + ".damaged"), damaged);
    const wxArrayString entries = SizeChoice()->GetStrings();
    EXPECT_EQ(std::vector<wxString>(entries.begin(), entries.end()),
              (std::vector<wxString>{"Custom", "Keep the size", "Banner", "Shop"}));

    restart();
    EXPECT_EQ(ReadBytes(settings.File()), damaged) << "saved over, unchanged";
    // The warnings add up over the test: one from the first start on this store and one from the
    // second, as the file is still damaged.
    EXPECT_EQ(log.Warnings().size(), 2u) << "said again at the next start";

    // Any change of setting will do here. It makes the next closing write the store, so the third
    // start reads a sound file and the number of warnings stays at 2.
    ClickBox(Named<wxCheckBox>(frame, "ID_CHECKBOX1"));
    restart();
    EXPECT_NE(ReadBytes(settings.File()), damaged) << "a change was not saved";
    EXPECT_EQ(log.Warnings().size(), 2u) << "the saved store is sound";
    const wxArrayString again = SizeChoice()->GetStrings();
    EXPECT_EQ(std::vector<wxString>(again.begin(), again.end()),
              (std::vector<wxString>{"Custom", "Keep the size", "Banner", "Shop"}));
}

TEST_F(Presets, EditedInTheDialogAndRememberedAcrossTwoStarts)
{
    // This local hook hides the outer `hook` that other tests use. It renames the first preset,
    // then adds one and gives it a name and a width.
    PresetsDialogHook hook([](PresetsDialog& dialog) {
        auto* list = Named<wxListBox>(&dialog, "preset_list");
        auto* name = Named<wxTextCtrl>(&dialog, "preset_name");
        // SetSelection sends no event, so the list event is sent by hand; the dialog then loads
        // the preset into its boxes.
        list->SetSelection(0);
        wxCommandEvent select(wxEVT_LISTBOX, list->GetId());
        select.SetEventObject(list);
        list->ProcessWindowEvent(select);
        name->SetValue("Avatar");  // Thumbnail renamed
        wxWindow* add = wxWindow::FindWindowByName("preset_add", &dialog);
        wxCommandEvent click(wxEVT_BUTTON, add->GetId());
        click.SetEventObject(add);
        add->ProcessWindowEvent(click);
        // The added preset is selected at once, so the same name box now edits the new one and
        // "Avatar" stays as typed.
        name->SetValue("Shop");
        auto* width = Named<wxSpinCtrl>(&dialog, "preset_width");
        width->SetValue(1600);
        // A spin control's SetValue sends no spin event either, so the new width has to be
        // announced.
        wxSpinEvent spun(wxEVT_SPINCTRL, width->GetId());
        spun.SetEventObject(width);
        width->ProcessWindowEvent(spun);
    });
    ClickButton("edit_presets");
    ASSERT_EQ(hook.shown, 1);
    const wxArrayString entries = SizeChoice()->GetStrings();
    const std::vector<wxString> expected = {"Custom", "Keep the size", "Avatar", "Small",
                                            "Medium", "Large",         "Half",   "Shop"};
    EXPECT_EQ(std::vector<wxString>(entries.begin(), entries.end()), expected);
    Several()->Update();
    EXPECT_GE(Several()->GetClientSize().y, 6 * Several()->GetCharHeight())
        << "the sixth preset is in sight too";
    Choose(SizeChoice(), "Shop");
    EXPECT_EQ(WidthBox()->GetValue(), "1600");
    // The hook set only the width, so this is the height a newly added preset starts with.
    EXPECT_EQ(HeightBox()->GetValue(), "1024");
    // Two things have to be remembered here: ticking Avatar alone makes it the chosen size, and
    // adding Medium greys the controls without changing that choice. The next start must bring
    // back both, "Avatar" with its 200 and the two ticks.
    Toggle(Several(), 0);  // Avatar alone is chosen
    Toggle(Several(), 2);  // with Medium

    frame->Close();
    wxTheApp->ProcessIdle();
    ASSERT_FALSE(frame) << "the window did not close";
    frame = new ToskavelFrame(nullptr, wxID_ANY);
    frame->Show();

    const wxArrayString again = SizeChoice()->GetStrings();
    EXPECT_EQ(std::vector<wxString>(again.begin(), again.end()), expected);
    EXPECT_EQ(SizeChoice()->GetStringSelection(), "Avatar");
    EXPECT_EQ(WidthBox()->GetValue(), "200");
    EXPECT_TRUE(Several()->IsChecked(0));
    EXPECT_FALSE(Several()->IsChecked(1));
    EXPECT_TRUE(Several()->IsChecked(2));
    EXPECT_FALSE(WidthBox()->IsEnabled()) << "two ticked came back greying the boxes";
}

// A text typed as a preset's name and the whole message the dialog should answer with.
struct RefusedNameRow {
    const char* typed;
    const char* reason;
};

TEST_F(Presets, TheDialogRefusesNamesEmptyTakenOrNoFoldersName)
{
    // Names are compared without regard to case, so "large" clashes with "Large". "Small " is
    // typed for the preset Small itself and is refused for its trailing space.
    const RefusedNameRow rows[] = {
        {"", "A preset needs a name."},
        {"  ", "A preset needs a name."},
        {"Small ", "A preset's name cannot begin or end with a space."},
        {"large", "There is already a preset named \"Large\"."},
        {"HALF", "There is already a preset named \"Half\"."},
        {"web/shop", "\"web/shop\" cannot be a preset's name: it names a folder, which "
                     "cannot hold /\\:*?\"<>|."},
        {"a:b", "\"a:b\" cannot be a preset's name: it names a folder, which cannot hold "
                "/\\:*?\"<>|."},
    };
    // Built on the stack and never shown: its controls exist and handle events from construction
    // on.
    PresetsDialog dialog(frame, BuiltInPresets());
    auto* list = Named<wxListBox>(&dialog, "preset_list");
    auto* name = Named<wxTextCtrl>(&dialog, "preset_name");
    auto* problem = Named<wxStaticText>(&dialog, "preset_problem");
    wxWindow* ok = dialog.FindWindow(wxID_OK);
    list->SetSelection(1);
    wxCommandEvent select(wxEVT_LISTBOX, list->GetId());
    select.SetEventObject(list);
    list->ProcessWindowEvent(select);
    // The rows below only mean something if the name box edits the preset at index 1, so the test
    // stops here if it does not.
    ASSERT_EQ(name->GetValue(), "Small");

    for (const RefusedNameRow& row : rows) {
        SCOPED_TRACE(row.typed);
        name->SetValue(row.typed);
        wxString shown = problem->GetLabel();
        shown.Replace("\n", " ");  // wrapped to the box's width
        EXPECT_EQ(shown, row.reason);
        EXPECT_FALSE(ok->IsEnabled());
        // A refused text stays in the name box alone: neither the preset nor its line in the list
        // takes it over.
        EXPECT_EQ(dialog.Presets()[1].name, "Small") << "the preset keeps its name";
        EXPECT_EQ(list->GetString(1), "Small");
    }
    // An accepted name clears the message, enables OK and reaches the preset and the list while it
    // is typed, without waiting for OK.
    name->SetValue("Web");
    EXPECT_EQ(problem->GetLabel(), "");
    EXPECT_TRUE(ok->IsEnabled());
    EXPECT_EQ(dialog.Presets()[1].name, "Web");
    EXPECT_EQ(list->GetString(1), "Web");
}

// Every shape a preset may have is offered, padding too.
TEST_F(Presets, TheDialogShowsAndSetsEveryShape)
{
    std::vector<SizePreset> presets = BuiltInPresets();
    // Comes after the five built-in presets and so has index 5.
    presets.push_back({"Tile", {800, 800, SizeMode::Pixel, Fit::Pad, false}});
    PresetsDialog dialog(frame, presets);
    auto* list = Named<wxListBox>(&dialog, "preset_list");
    auto* shape = Named<wxChoice>(&dialog, "preset_shape");
    const auto select = [list](int index) {
        list->SetSelection(index);
        wxCommandEvent event(wxEVT_LISTBOX, list->GetId());
        event.SetEventObject(list);
        list->ProcessWindowEvent(event);
    };
    select(5);
    EXPECT_EQ(shape->GetStringSelection(), "Fit and pad");
    // Moving to a preset of another shape shows that the box follows the selection. The choice
    // made next must then land in preset 2, the one selected now.
    select(2);
    EXPECT_EQ(shape->GetStringSelection(), "Fit inside");
    shape->SetStringSelection("Fit and pad");
    wxCommandEvent chosen(wxEVT_CHOICE, shape->GetId());
    chosen.SetEventObject(shape);
    shape->ProcessWindowEvent(chosen);
    EXPECT_EQ(dialog.Presets()[2].size.fit, Fit::Pad);
}

TEST_F(Presets, TheDialogAddsDeletesAndOrders)
{
    PresetsDialog dialog(frame, BuiltInPresets());
    auto* list = Named<wxListBox>(&dialog, "preset_list");
    const auto click = [&dialog](const char* name) {
        wxWindow* button = wxWindow::FindWindowByName(name, &dialog);
        ASSERT_NE(button, nullptr);
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    };
    const auto names = [&dialog] {
        std::vector<wxString> names;
        for (const SizePreset& preset : dialog.Presets())
            names.push_back(preset.name);
        return names;
    };
    // Names must be unique, so the second preset added gets a number: "New size", then "New size
    // 2".
    click("preset_add");
    click("preset_add");
    EXPECT_EQ(names(), (std::vector<wxString>{"Thumbnail", "Small", "Medium", "Large", "Half",
                                              "New size", "New size 2"}));
    EXPECT_EQ(list->GetSelection(), 6) << "the new one is selected";
    // From index 6 the new preset passes "New size" and then "Half", ending at 4. The selection
    // has to move along with it, or the second click would move another preset.
    click("preset_up");
    click("preset_up");
    EXPECT_EQ(names()[4], "New size 2");
    EXPECT_FALSE(wxWindow::FindWindowByName("preset_down", &dialog)->IsEnabled() &&
                 list->GetSelection() == 6);
    // No list event is sent this time, yet "Thumbnail" is the one expected to go: deleting acts on
    // the line selected in the list at the moment of the click.
    list->SetSelection(0);
    click("preset_delete");
    EXPECT_EQ(names(), (std::vector<wxString>{"Small", "Medium", "Large", "New size 2", "Half",
                                              "New size"}));
    EXPECT_FALSE(wxWindow::FindWindowByName("preset_up", &dialog)->IsEnabled())
        << "the first cannot go up";
}

}  // namespace

namespace {

// The filter and sRGB setting given to one preset; `resampling` is the entry's text in the
// dialog's choice.
struct PresetColourRow {
    int preset;  // its place in the dialog's list
    const char* resampling;
    bool toSrgb;
};

// Selects the preset at `index` of the dialog's list, as a click does.
void SelectPreset(PresetsDialog& dialog, int index)
{
    auto* list = Named<wxListBox>(&dialog, "preset_list");
    list->SetSelection(index);
    wxCommandEvent select(wxEVT_LISTBOX, list->GetId());
    select.SetEventObject(list);
    list->ProcessWindowEvent(select);
}

// A preset's own filter and conversion to sRGB are shown and edited in the
// dialog, and kept with the preset across two starts.
TEST_F(Presets, KeepTheirFilterAndSrgbFromTheDialogAcrossTwoStarts)
{
    // The rows pair a filter of the preset's own and "As in the window" with the sRGB box both on
    // and off, so that neither setting can pass by following the other.
    const PresetColourRow rows[] = {
        {0, "Mitchell (softer)", true},
        {1, "As in the window", true},
        {2, "Nearest (pixel art)", false},
        {3, "As in the window", false},
    };
    // All four presets are edited in one opening of the dialog, so each edit must also outlast the
    // selection of the next preset.
    PresetsDialogHook edit([&rows](PresetsDialog& dialog) {
        for (const PresetColourRow& row : rows) {
            SelectPreset(dialog, row.preset);
            Choose(Named<wxChoice>(&dialog, "preset_resampling"), row.resampling);
            auto* srgb = Named<wxCheckBox>(&dialog, "preset_srgb");
            // ClickBox flips the box, so it is clicked only where its value differs from the
            // wanted one.
            if (srgb->GetValue() != row.toSrgb)
                ClickBox(srgb);
        }
    });
    ClickButton("edit_presets");
    ASSERT_EQ(edit.shown, 1);

    frame->Close();
    wxTheApp->ProcessIdle();
    ASSERT_FALSE(frame) << "the window did not close";
    frame = new ToskavelFrame(nullptr, wxID_ANY);
    frame->Show();

    // `edit` is still registered. `look` was registered later and is asked first, and its wxID_OK
    // ends the asking, so the edits are not made a second time.
    PresetsDialogHook look([&rows](PresetsDialog& dialog) {
        for (const PresetColourRow& row : rows) {
            SCOPED_TRACE(row.preset);
            SelectPreset(dialog, row.preset);
            EXPECT_EQ(Named<wxChoice>(&dialog, "preset_resampling")->GetStringSelection(),
                      row.resampling);
            EXPECT_EQ(Named<wxCheckBox>(&dialog, "preset_srgb")->GetValue(), row.toSrgb);
        }
        const std::vector<SizePreset>& presets = dialog.Presets();
        // Guards the indexing below; in a lambda it ends only the lambda.
        ASSERT_GE(presets.size(), 4u);
        EXPECT_EQ(presets[0].kernel, ResamplingKernel::Mitchell);
        // "As in the window" is kept as no filter at all, not as a copy of the window's current
        // one.
        EXPECT_EQ(presets[1].kernel, std::nullopt);
        EXPECT_EQ(presets[2].kernel, ResamplingKernel::Nearest);
        EXPECT_TRUE(presets[1].toSrgb);
        EXPECT_FALSE(presets[2].toSrgb);
    });
    ClickButton("edit_presets");
    EXPECT_EQ(look.shown, 1);
}

// The window's words in the window's order, and the focus on the list, where
// a keyboard user starts.
TEST_F(Presets, TheDialogSpeaksTheWindowsWordsInItsOrderAndOpensOnItsList)
{
    // Created with `new` because Destroy, at the end, deletes it.
    auto* dialog = new PresetsDialog(frame, BuiltInPresets());
    std::vector<wxString> captions;
    // Children come in the order they were created, which is also the default order for the Tab
    // key. Empty texts are passed over, and GetLabelText leaves out the mnemonic markers.
    for (wxWindow* child : dialog->GetChildren())
        if (auto* caption = dynamic_cast<wxStaticText*>(child))
            if (!caption->GetLabel().empty())
                captions.push_back(caption->GetLabelText());
    EXPECT_EQ(captions, (std::vector<wxString>{"Name:", "Height:", "Width:", "Choice:",
                                               "Resampling:", "Shape:"}));
    const wxArrayString units = Named<wxChoice>(dialog, "preset_unit")->GetStrings();
    EXPECT_EQ(std::vector<wxString>(units.begin(), units.end()),
              (std::vector<wxString>{"Pixel", "Percentage"}));
    // The window's filters after the window's own, and the window's box.
    const wxArrayString kernels = Named<wxChoice>(dialog, "preset_resampling")->GetStrings();
    // The expected entries are read from the main window's own choice, so a filter added there but
    // not in the dialog makes this fail.
    std::vector<wxString> expectedKernels = {"As in the window"};
    for (const wxString& kernel : Named<wxChoice>(frame, "resampling")->GetStrings())
        expectedKernels.push_back(kernel);
    EXPECT_EQ(std::vector<wxString>(kernels.begin(), kernels.end()), expectedKernels);
    EXPECT_EQ(Named<wxCheckBox>(dialog, "preset_srgb")->GetLabel(),
              Named<wxCheckBox>(frame, "convertToSrgb")->GetLabel());
    auto* height = Named<wxSpinCtrl>(dialog, "preset_height");
    auto* width = Named<wxSpinCtrl>(dialog, "preset_width");
    EXPECT_LT(height->GetPosition().y, width->GetPosition().y) << "Height before Width";

    // Shown without ShowModal, so the test goes on running. Focus may arrive only with later
    // events, so it is waited for instead of checked at once.
    dialog->Show();
    wxWindow* list = wxWindow::FindWindowByName("preset_list", dialog);
    EXPECT_TRUE(WaitUntil([list] { return wxWindow::FindFocus() == list; }));
    dialog->Destroy();
}

}  // namespace
