/*
 * Drives the window's start button from click to result and checks what a user would see: message
 * boxes, status text, progress bar, summary and the copies on disk. The fixture builds two
 * temporary folders and fills the boxes; a test then changes some inputs, starts a run and looks
 * at the destination. Boxes the program shows are caught by a hook, whose answers are queued
 * before the start and whose record is taken afterwards. A derived fixture holds its runs with a
 * gate, so that they can be stopped or closed halfway. The last tests cover the summary's wording
 * and keeping the size.
 */
#include <cstring>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/filename.h>
#include <wx/gauge.h>
#include <wx/radiobox.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include "batch/formats/jpeg/jpeg_quality.h"
#include "batch/run/request_check.h"
#include "main_window/check_box_option.h"
#include "main_window/chroma_option.h"
#include "main_window/output_name_panel.h"
#include "main_window/print_resolution_option.h"
#include "main_window/quality_option.h"
#include "main_window/resampling_option.h"
#include "main_window/run_summary.h"
#include "main_window/size_limit_option.h"
#include "tests/support/jpeg_scans.h"
#include "tests/support/test_images.h"
#include "tests/window/frame_fixture.h"
#include "tests/window/run_gate.h"

namespace {

using F = ToskavelFrame;

// A filled-in window over a source folder with a 640x480 JPEG and a 300x200 PNG.
class StartButton : public FrameTest {
protected:
    // A test that never calls Fill runs with these values: both images stretched to 50x50 pixels.
    StartButton()
    {
        WriteTestImage(source.File("photo.jpg"), 640, 480, wxBITMAP_TYPE_JPEG);
        WriteTestImage(source.File("picture.png"), 300, 200, wxBITMAP_TYPE_PNG);
        Fill(source.Path(), destination.Path(), "50", "50", 0);
    }

    // Mode 0 means pixels and 1 percentages. ChangeValue and SetSelection send no events, so
    // handlers for typing or choosing do not run; a test that needs such a handler must send the
    // event itself.
    void Fill(const wxString& src, const wxString& dst, const wxString& width,
              const wxString& height, int mode)
    {
        Find<wxTextCtrl>(F::ID_TEXTCTRL1)->ChangeValue(src);
        Find<wxTextCtrl>(F::ID_TEXTCTRL2)->ChangeValue(dst);
        Find<wxTextCtrl>(F::ID_TEXTCTRL3)->ChangeValue(width);
        Find<wxTextCtrl>(F::ID_TEXTCTRL4)->ChangeValue(height);
        Find<wxRadioBox>(F::ID_RADIOBOX1)->SetSelection(mode);
    }

    // Empty until a run writes to it, which is how the helpers tell that a run has or has not
    // begun.
    wxString Status() const { return frame->GetStatusBar()->GetStatusText(); }

    // Clicks start, expecting only an "Error" box with this message.
    void ExpectRefusal(const wxString& message)
    {
        Click(F::ID_BUTTON3);
        const std::vector<ShownMessage> shown = hook.TakeShown();
        // Guards the index below. A fatal assertion leaves only this helper, so the calling test
        // still goes on with its next row.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].message, message);
        EXPECT_EQ(shown[0].caption, "Error");
        // Both checks look at the state since the fixture was made, not since the click. A refusal
        // must therefore be tested before any successful run in the same test, or the earlier
        // copies and status text would fail it.
        EXPECT_TRUE(destination.Names().empty()) << "something was written";
        EXPECT_EQ(Status(), "") << "the run started";
    }

    // The one window shown, that of the run's problems.
    ShownMessage TakeProblems()
    {
        const std::vector<ShownMessage> shown = hook.TakeShown();
        // Not an ASSERT, because a fatal assertion cannot stand in a function that returns a
        // value; the empty case is handled by hand instead.
        EXPECT_EQ(shown.size(), 1u);
        if (shown.empty())
            return {};
        EXPECT_EQ(shown[0].caption, "Problems");
        return shown[0];
    }

    // GoogleTest makes a new fixture for each test, so no files pass from one test to another. The
    // rows of one test do share these folders, and what a row leaves behind is there for the next.
    TempDir source;
    TempDir destination;
};

// The empty-box sentence as it always read, then the box by its caption's name; the focus goes there.
TEST_F(StartButton, AnEmptyBoxIsRefusedByNameWhateverTheOthersHold)
{
    const struct {
        long id;
        const char* name;
    } rows[] = {
        {F::ID_TEXTCTRL1, "Source"},
        {F::ID_TEXTCTRL2, "Destination"},
        {F::ID_TEXTCTRL3, "Width"},
        {F::ID_TEXTCTRL4, "Height"},
    };
    // The focus check below can only succeed while this window is the active one.
    frame->Raise();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Fills all four boxes again, since the row before emptied one of them and the refusal
        // must name the box of this row.
        Fill(source.Path(), destination.Path(), "50", "50", 0);
        auto* box = Find<wxTextCtrl>(row.id);
        box->ChangeValue("");
        // Moves the focus away first, so that finding it on the empty box proves the refusal put
        // it there.
        Find<wxWindow>(F::ID_BUTTON3)->SetFocus();
        ExpectRefusal(wxString("Pleas check all fields if they are filled in\n\n\"") + row.name +
                      "\" is empty.");
        EXPECT_TRUE(WaitUntil([box] { return wxWindow::FindFocus() == box; }))
            << "the focus is not on the empty box";
    }
}

// A row is refused in one of two ways. With notWhole set, the text could not be read as a number
// and the read values are ignored; otherwise the numbers were read, and the request made of them
// is what is wrong.
struct BadInput {
    const char* width;
    const char* height;
    int mode;
    const char* notWhole;  // the box named as holding no whole number, or nullptr
    long readWidth;        // else what the boxes mean, width from the box after "Width:"
    long readHeight;
};

TEST_F(StartButton, BadNumbersAreRefusedWithTheReason)
{
    const BadInput rows[] = {
        {"0", "50", 0, nullptr, 0, 50},
        {" ", "50", 1, "Width: \" \"", 0, 0},  // blanks are not empty, but no number either
        {"50", "abc", 0, "Height: \"abc\"", 0, 0},
        {"12abc", "50", 0, "Width: \"12abc\"", 0, 0},  // not 12
        {"640\t480", "50", 0, "Width: \"640\t480\"", 0, 0},
        {"50", "50%", 0, "Height: \"50%\"", 0, 0},  // a percentage only in percentage mode
        {"-5", "50", 1, nullptr, -5, 50},
        {"70000", "10", 0, nullptr, 70000, 10},
    };
    for (const BadInput& row : rows) {
        SCOPED_TRACE(wxString::Format("%s x %s", row.width, row.height));
        Fill(source.Path(), destination.Path(), row.width, row.height, row.mode);
        if (row.notWhole) {
            ExpectRefusal(wxString(row.notWhole) + " is not a whole number.");
            continue;
        }
        // The expected sentence comes from the same check on the numbers as they should be read,
        // so its wording is not repeated here. For {"-5", "50", 1} that is -5 by 50 in percentage
        // mode. If reading changed the number, the two messages could differ.
        const BatchRequest meant{source.Path(), destination.Path(), row.readWidth, row.readHeight,
                                 row.mode == 0 ? SizeMode::Pixel : SizeMode::Percentage};
        const wxString problem = FindRequestProblem(meant);
        // Without this, a row that is in fact a valid request would go on to expect a box with no
        // text.
        ASSERT_FALSE(problem.empty());
        ExpectRefusal(problem);
    }
}

TEST_F(StartButton, PercentagesMayEndInAPercentSign)
{
    // Blanks around the number are accepted along with the sign: " 50% " halves 640x480 to
    // 320x240. In pixel mode the same sign is refused, as the rows of bad numbers show.
    Fill(source.Path(), destination.Path(), " 50% ", "50%", 1);
    RunBatchToTheEnd();
    EXPECT_EQ(ReadImageSize(destination.File("photo.jpg")), wxSize(320, 240));
}

// A folder that is not there, or holds no picture, is named before any work.
TEST_F(StartButton, ASourceWithoutPicturesIsNamedBeforeAnyWork)
{
    TempDir texts;
    WriteBytes(texts.File("notes.txt"), "no picture");
    const wxString mistyped = source.Path() + "x";  // its parent exists
    // The three rows are a folder that does not exist, a folder with no picture in it, and a
    // pattern that matches nothing in a folder that does hold pictures. For the pattern, the
    // message quotes the whole of what was typed.
    const struct {
        wxString typed;
        wxString message;
    } rows[] = {
        {mistyped, "The source folder \"" + mistyped + "\" does not exist."},
        {texts.Path(), "There is no picture in \"" + texts.Path() + "\"."},
        {source.File("*.gif"), "There is no picture in \"" + source.File("*.gif") + "\"."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        Fill(row.typed, destination.Path(), "50", "50", 0);
        ExpectRefusal(row.message);
    }
}

// "At most [N] KB": a number that is none, or a format without a quality for
// every copy, is refused before the run.
TEST_F(StartButton, ASizeLimitThatCannotWorkIsRefused)
{
    auto* atMost = dynamic_cast<wxCheckBox*>(frame->FindWindow(SizeLimitOption::kBoxName));
    auto* kilobytes =
        dynamic_cast<wxTextCtrl*>(frame->FindWindow(SizeLimitOption::kNumberName));
    atMost->SetValue(true);
    // Here the empty text gets the limit's own sentence, not the one for an empty box.
    for (const char* text : {"", "0", "abc"}) {
        kilobytes->ChangeValue(text);
        ExpectRefusal("The size limit must be a whole number of kilobytes greater than 0.");
    }
    // A valid number, so that the refusal that follows can only be about the format.
    kilobytes->ChangeValue("20");
    auto* saveAs = Find<wxChoice>(F::ID_CHOICE1);
    saveAs->SetStringSelection("PNG");
    ExpectRefusal("PNG files have no quality to lower: their size cannot be limited.");
}

// A destination that is not there is offered to be made; Cancel makes nothing.
TEST_F(StartButton, AMissingDestinationIsOfferedToBeMade)
{
    // Two levels are missing, "new" and "copies" inside it, so agreeing has to make the parent as
    // well.
    const wxString missing = destination.File("new") + wxFILE_SEP_PATH + "copies";
    // The refusal has to come first: once the folder has been made, the question would not be
    // asked again.
    for (const int answer : {wxID_NO, wxID_YES}) {
        SCOPED_TRACE(answer == wxID_YES ? "made" : "cancelled");
        Fill(source.Path(), missing, "50", "50", 0);
        // Queued before the start, because the question appears while the start is still being
        // handled.
        hook.AnswerNext(answer);
        RunBatchToTheEnd();
        const std::vector<ShownMessage> shown = hook.TakeShown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].message, "The destination folder \"" + missing + "\" does not exist.");
        EXPECT_TRUE(shown[0].style & wxYES_NO);
        EXPECT_EQ(wxFileName::DirExists(missing), answer == wxID_YES);
        EXPECT_EQ(wxFileName::FileExists(wxFileName(missing, "photo.jpg").GetFullPath()),
                  answer == wxID_YES);
    }
}

// Copies that would replace their originals are asked about first, with
// Cancel the default; Cancel keeps every original byte for byte.
TEST_F(StartButton, ReplacingOriginalsIsAskedFirst)
{
    const struct {
        const char* what;
        bool nextToOriginals;
        const char* pattern;
    } rows[] = {
        {"into the source folder", false, "{name}"},
        {"next to the originals under their names", true, "{name}"},
    };
    for (const auto& row : rows) {
        for (const int answer : {wxID_CANCEL, wxID_OK}) {
            SCOPED_TRACE(wxString(row.what) + (answer == wxID_OK ? ", replaced" : ", cancelled"));
            // Written anew for each pass, since a pass answered with OK leaves 50x50 copies in
            // place of the originals.
            WriteTestImage(source.File("photo.jpg"), 640, 480, wxBITMAP_TYPE_JPEG);
            WriteTestImage(source.File("picture.png"), 300, 200, wxBITMAP_TYPE_PNG);
            const std::string before = ReadBytes(source.File("photo.jpg"));
            // Next to the originals the destination box is left empty, and the run must accept
            // that. In both rows "{name}" gives a copy the very path of its original, hence the
            // count of 2 in the question.
            Fill(source.Path(), row.nextToOriginals ? "" : source.Path(), "50", "50", 0);
            auto* next = dynamic_cast<wxCheckBox*>(frame->FindWindow(OutputNamePanel::ID_NEXT_TO_ORIGINALS));
            next->SetValue(row.nextToOriginals);
            dynamic_cast<wxTextCtrl*>(frame->FindWindow(OutputNamePanel::ID_FILE_NAME))
                ->ChangeValue(row.pattern);
            hook.AnswerNext(answer);
            RunBatchToTheEnd();
            const std::vector<ShownMessage> shown = hook.TakeShown();
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].message, "2 originals would be replaced by their copies.");
            EXPECT_TRUE(shown[0].style & wxCANCEL_DEFAULT) << "Cancel is the default";
            if (answer == wxID_CANCEL) {
                EXPECT_EQ(ReadBytes(source.File("photo.jpg")), before);
                EXPECT_EQ(ReadImageSize(source.File("picture.png")), wxSize(300, 200));
            } else {
                EXPECT_EQ(ReadImageSize(source.File("photo.jpg")), wxSize(50, 50));
                EXPECT_EQ(ReadImageSize(source.File("picture.png")), wxSize(50, 50));
            }
        }
    }
}

// CanRead looks at the file's content, not its extension, so a PNG written under a .jpg name fails
// here even when its size is right. FindHandler returns null for a type without a registered
// handler, so the image handlers must be set up before this is called.
void ExpectImage(const wxString& path, wxBitmapType type, wxSize size)
{
    EXPECT_TRUE(wxImage::FindHandler(type)->CanRead(path)) << path << " is not in its own format";
    EXPECT_EQ(ReadImageSize(path), size) << path;
}

// The last two fields are the sizes expected of the 640x480 JPEG and the 300x200 PNG; at 50
// percent these are 320x240 and 150x100.
struct RunRow {
    const char* width;
    const char* height;
    int mode;
    wxSize photo;
    wxSize picture;
};

TEST_F(StartButton, RescalesEveryImageIntoItsOwnFormatAndName)
{
    const RunRow rows[] = {
        {"50", "50", 1, {320, 240}, {150, 100}},
        {"100", "100", 0, {100, 100}, {100, 100}},
        {"120", "80", 0, {120, 80}, {120, 80}},  // width and height not swapped
    };
    for (const RunRow& row : rows) {
        SCOPED_TRACE(wxString::Format("%s x %s, mode %d", row.width, row.height, row.mode));
        Fill(source.Path(), destination.Path(), row.width, row.height, row.mode);
        // Cleared so that "Finish" must come from this row's run and not from the one before. The
        // copies go into the same folder each time, and the differing sizes show that they were
        // replaced.
        frame->SetStatusText("");
        RunBatchToTheEnd();
        ExpectImage(destination.File("photo.jpg"), wxBITMAP_TYPE_JPEG, row.photo);
        ExpectImage(destination.File("picture.png"), wxBITMAP_TYPE_PNG, row.picture);
        EXPECT_TRUE(Status().StartsWith("Finish")) << Status();
    }
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(StartButton, KeepProportionsOrFillShapeEveryImage)
{
    // Fitting inside 120x60 takes the smaller scale. For the photo that is 60/480 = 0.125 rather
    // than 120/640 = 0.1875, giving 80x60; for the picture it is 60/200 = 0.3, giving 90x60. The
    // other three fits fill the whole 120x60.
    const struct {
        const char* what;
        Fit fit;
        wxSize photo, picture;
    } rows[] = {
        {"stretched", Fit::Stretch, {120, 60}, {120, 60}},
        {"fitted inside", Fit::Inside, {80, 60}, {90, 60}},
        {"filled and cropped", Fit::Fill, {120, 60}, {120, 60}},
        {"fitted and padded", Fit::Pad, {120, 60}, {120, 60}},
    };
    std::vector<wxImage> pictures;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Fill(source.Path(), destination.Path(), "120", "60", 0);
        // The enum value serves as the index in the list, so the order of the choices in the
        // window must match the order of Fit.
        Find<wxChoice>(F::ID_CHOICE2)->SetSelection(static_cast<int>(row.fit));
        RunBatchToTheEnd();
        ExpectImage(destination.File("photo.jpg"), wxBITMAP_TYPE_JPEG, row.photo);
        ExpectImage(destination.File("picture.png"), wxBITMAP_TYPE_PNG, row.picture);
        // Kept in row order and looked up by number after the loop: 0 is stretched, 2 filled, 3
        // padded. Moving a row means changing those numbers too.
        pictures.emplace_back(destination.File("picture.png"));
    }
    // Filling cuts the picture where stretching squeezes it.
    EXPECT_NE(0, memcmp(pictures[0].GetData(), pictures[2].GetData(), 120 * 60 * 3));
    // Padding leaves the PNG's sides transparent, around the picture fitted inside.
    ASSERT_TRUE(pictures[3].HasAlpha());
    // The fitted picture is 90 wide in a width of 120, which leaves 15 columns on either side.
    // Column 0 lies in the left strip and column 60 in the middle of the picture.
    EXPECT_EQ(pictures[3].GetAlpha(0, 30), 0);
    EXPECT_EQ(pictures[3].GetAlpha(60, 30), 255);
    EXPECT_TRUE(log.Errors().empty());
}

// The filter chosen under the size makes the copies: nearest neighbour keeps
// a picture's own colours, Lanczos 3 blends them.
TEST_F(StartButton, TheChosenResamplingMakesTheCopies)
{
    // The image is not cleared, since the loop sets each pixel. A fixed seed gives the same red
    // and blue dots on every run.
    wxImage dots(90, 60, false);
    unsigned state = 7;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 90; ++x) {
            state = state * 1103515245 + 12345;
            // Takes bit 16 because the low bits of such a generator repeat quickly; the lowest one
            // merely alternates and would draw stripes instead of scattered dots.
            const bool red = (state >> 16) % 2;
            dots.SetRGB(x, y, red ? 255 : 0, 0, red ? 0 : 255);
        }
    TempDir dotsSource;
    ASSERT_TRUE(dots.SaveFile(dotsSource.File("dots.png"), wxBITMAP_TYPE_PNG));
    auto* resampling = dynamic_cast<wxChoice*>(frame->FindWindow(ResamplingOption::kChoiceName));
    ASSERT_NE(resampling, nullptr);
    // Index 3 is nearest neighbour and index 0 is Lanczos 3, so the order of the list matters
    // here.
    for (int choice : {3, 0}) {
        SCOPED_TRACE(resampling->GetString(choice));
        resampling->SetSelection(choice);
        TempDir copies;
        // 37 percent brings 90x60 down to about 33x22. The scale is no simple fraction, so a
        // blending filter has to mix neighbouring dots over much of the copy.
        Fill(dotsSource.Path(), copies.Path(), "37", "37", 1);
        RunBatchToTheEnd();
        const wxImage copy(copies.File("dots.png"));
        ASSERT_TRUE(copy.IsOk());
        // Counts pixels that are neither pure red nor pure blue. The source has no green at all
        // and its red is 0 or 255, so any other value comes from mixing. This needs a lossless
        // format: JPEG would shift the colours by itself.
        size_t blended = 0;
        for (int y = 0; y < copy.GetHeight(); ++y)
            for (int x = 0; x < copy.GetWidth(); ++x)
                blended += copy.GetGreen(x, y) != 0 ||
                           (copy.GetRed(x, y) != 0 && copy.GetRed(x, y) != 255);
        if (choice == 3) {
            EXPECT_EQ(blended, 0u);
        } else {
            EXPECT_GT(blended, 100u);
        }
    }
    EXPECT_TRUE(log.Errors().empty());
}

// The chroma chosen with the format makes the JPEG copies; at first they
// keep their 4:2:0 source's.
TEST_F(StartButton, TheChosenChromaMakesTheJpegCopies)
{
    auto* chroma = dynamic_cast<wxChoice*>(frame->FindWindow(ChromaOption::kChoiceName));
    ASSERT_NE(chroma, nullptr);
    // The factors are those of the three components, brightness first. "2x2,1x1,1x1" has twice the
    // brightness samples both across and down, which is 4:2:0; "2x1" has twice as many across
    // only, which is 4:2:2.
    const struct {
        const char* chosen;
        const char* factors;
    } rows[] = {
        {"Same as the source", "2x2,1x1,1x1"},
        {"4:4:4", "1x1,1x1,1x1"},
        {"4:2:2", "2x1,1x1,1x1"},
        {"4:2:0", "2x2,1x1,1x1"},
    };
    // The first row expects 4:2:0 only because the source has it, so that is checked before
    // anything is run.
    ASSERT_EQ(JpegSamplingFactors(source.File("photo.jpg")), "2x2,1x1,1x1");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.chosen);
        ASSERT_TRUE(chroma->SetStringSelection(row.chosen));
        TempDir copies;
        Fill(source.Path(), copies.Path(), "50", "50", 1);
        RunBatchToTheEnd();
        EXPECT_EQ(JpegSamplingFactors(copies.File("photo.jpg")), row.factors);
    }
    EXPECT_TRUE(log.Errors().empty());
}

// The quality estimated from a JPEG copy's tables, or 0 when there is none.
int CopysQuality(const wxString& path)
{
    const std::string file = ReadBytes(path);
    const std::optional<JpegHeader> header = ReadJpegHeader(Bytes(file.begin(), file.end()));
    // A file without a readable header and tables without an estimate both give 0, which is no
    // JPEG quality, as those start at 1.
    return header ? EstimateJpegQuality(header->tables).value_or(0) : 0;
}

// The quality chosen makes the JPEG copies; at first they keep their
// source's.
TEST_F(StartButton, TheChosenQualityMakesTheJpegCopies)
{
    auto* quality = dynamic_cast<wxChoice*>(frame->FindWindow(QualityOption::kChoiceName));
    ASSERT_NE(quality, nullptr);
    const int sources = CopysQuality(source.File("photo.jpg"));
    // If neither source nor copy could be estimated, both would be 0 and the first row would pass
    // without having compared anything.
    ASSERT_GT(sources, 0);
    const struct {
        const char* chosen;
        int written;
    } rows[] = {
        {"Same as the source", sources},
        {"95", 95},
        {"60", 60},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.chosen);
        ASSERT_TRUE(quality->SetStringSelection(row.chosen));
        TempDir copies;
        Fill(source.Path(), copies.Path(), "50", "50", 1);
        RunBatchToTheEnd();
        // The quality is worked out backwards from tables of rounded whole numbers, so it may be
        // off by one.
        EXPECT_NEAR(CopysQuality(copies.File("photo.jpg")), row.written, 1);
    }
    EXPECT_TRUE(log.Errors().empty());
}

// "Print at [N] dpi" and "Progressive JPEG" reach the copies; a resolution
// that is no number is refused before the run.
TEST_F(StartButton, ThePrintResolutionAndProgressiveScansReachTheCopies)
{
    auto* resolution =
        dynamic_cast<wxCheckBox*>(frame->FindWindow(PrintResolutionOption::kBoxName));
    auto* dots =
        dynamic_cast<wxTextCtrl*>(frame->FindWindow(PrintResolutionOption::kNumberName));
    auto* progressive = dynamic_cast<wxCheckBox*>(frame->FindWindow(kProgressiveFlag.name));
    resolution->SetValue(true);
    // The refusal is tried before the run, while the destination and the status text are still
    // empty, as ExpectRefusal needs.
    dots->ChangeValue("none");
    ExpectRefusal("The print resolution must be a whole number from 1 to 65535 dots per inch.");
    dots->ChangeValue("240");
    progressive->SetValue(true);
    Fill(source.Path(), destination.Path(), "50", "50", 1);
    RunBatchToTheEnd();
    EXPECT_TRUE(JpegHasMultipleScans(destination.File("photo.jpg")));
    const wxImage photo(destination.File("photo.jpg"));
    EXPECT_EQ(photo.GetOptionInt(wxIMAGE_OPTION_RESOLUTIONX), 240);
    EXPECT_EQ(photo.GetOptionInt(wxIMAGE_OPTION_RESOLUTIONUNIT), wxIMAGE_RESOLUTION_INCHES);
    // PNG counts per metre, read back per centimetre.
    const wxImage picture(destination.File("picture.png"));
    // 240 dots per inch are 240 / 0.0254, about 9449 per metre, which read back per centimetre is
    // 94.
    EXPECT_EQ(picture.GetOptionInt(wxIMAGE_OPTION_RESOLUTIONX), 94);
    EXPECT_EQ(picture.GetOptionInt(wxIMAGE_OPTION_RESOLUTIONUNIT), wxIMAGE_RESOLUTION_CM);
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(StartButton, BadFilesAreLoggedByNameAndTheOthersStillWritten)
{
    WriteBytes(source.File("notes.txt"), "not an image\n");
    // Begins with a genuine PNG signature, so it is recognised as a PNG and fails only when its
    // contents are read. The text file above fails earlier, as no image at all.
    WriteBytes(source.File("broken.png"), "\x89PNG\r\n\x1a\n garbage");
    RunBatchToTheEnd();

    const ShownMessage problems = TakeProblems();
    EXPECT_EQ(problems.message, "2 files were skipped.");
    EXPECT_TRUE(problems.style & wxICON_ERROR);
    ASSERT_EQ(problems.lines.size(), 2u);
    // Joined into one text, so the test does not depend on which of the two files is listed first.
    const wxString lines = problems.lines[0] + "\n" + problems.lines[1];
    EXPECT_TRUE(lines.Contains("notes.txt")) << lines;
    EXPECT_TRUE(lines.Contains("broken.png")) << lines;
    EXPECT_EQ(destination.Names(), (std::vector<wxString>{"photo.jpg", "picture.png"}));
    EXPECT_TRUE(Status().StartsWith("Finish")) << Status();
}

// Many files that end at once, from every worker: the bar must count each
// as it ends, however the workers' reports are ordered, and be full when
// the run was not stopped. Twice, as a user would run it again.
TEST_F(StartButton, TheBarIsFullAfterEveryRunOfQuicklyEndingFiles)
{
    // These 200 and the fixture's two images make the 202 expected of the bar.
    for (int i = 0; i < 200; ++i)
        WriteBytes(source.File(wxString::Format("note-%03d.txt", i)), "not an image\n");
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        RunBatchToTheEnd();
        const wxGauge* gauge = Find<wxGauge>(F::ID_GAUGE1);
        EXPECT_EQ(gauge->GetRange(), 202);
        EXPECT_EQ(gauge->GetValue(), 202);
        EXPECT_TRUE(Status().StartsWith("Finish")) << Status();
        // Taking the window here also empties the record, so the next run again finds exactly one.
        EXPECT_EQ(TakeProblems().lines.size(), 200u) << "every one listed";
    }
}

// How much of the bar the screen shows filled, from 0 to 1: the longest
// share of one of its rows drawn in a colour (the trough is grey).
double DrawnFill(const wxGauge& gauge)
{
    // Copies the real screen rather than asking the gauge, whose value may be right while its
    // drawing lags behind. The window must be visible and uncovered, or whatever lies over it is
    // measured.
    const wxRect window = gauge.GetParent()->GetScreenRect();
    wxBitmap shot(window.width, window.height);
    {
        // The block ends the memory DC, which releases the bitmap before it is converted below; a
        // bitmap still selected into a DC should not be used elsewhere.
        wxMemoryDC memory(shot);
        wxScreenDC screen;
        memory.Blit(0, 0, window.width, window.height, &screen, window.x, window.y);
    }
    const wxRect area = gauge.GetScreenRect();
    // Screen positions are turned into positions in the shot: with the window at (100, 50) and the
    // gauge at (120, 300), the part cut out starts at (20, 250).
    const wxImage image = shot.ConvertToImage().GetSubImage(
        wxRect(area.GetPosition() - window.GetPosition(), area.GetSize()));
    int longest = 0;
    for (int y = 0; y < area.height; ++y) {
        int coloured = 0;
        for (int x = 0; x < area.width; ++x) {
            const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
            // In grey the three channels are equal or nearly so. (200, 200, 205) differs by 5 and
            // counts as trough, while (50, 130, 220) differs by 170 and counts as fill.
            if (std::max({r, g, b}) - std::min({r, g, b}) > 60)
                ++coloured;
        }
        // Takes the longest row because those at the top and bottom may be border and hold less of
        // the fill.
        longest = std::max(longest, coloured);
    }
    return static_cast<double>(longest) / area.width;
}

// Lets the toolkit run as the program's own event loop does, drawing as it
// goes, until `done` or a timeout.
bool RunToolkitUntil(const std::function<bool()>& done, long milliseconds = 30000)
{
    wxStopWatch clock;
    while (!done() && clock.Time() < milliseconds) {
        wxYield();
        wxMilliSleep(5);
    }
    // Asked once more after the loop, so a condition that comes true just as the time runs out
    // still counts.
    return done();
}

// 14 files of which the last 2 cannot be read, at 50%: the bar must be
// drawn full once the run is over, not left where an earlier file put it.
TEST_F(StartButton, TheScreenShowsTheBarFullAfterARunWithSkippedFiles)
{
    // Ten photos, the fixture's two images and the two unreadable files below make 14.
    for (int i = 0; i < 10; ++i)
        WriteTestImage(source.File(wxString::Format("photo-%02d.jpg", i)), 640, 480,
                       wxBITMAP_TYPE_JPEG);
    WriteBytes(source.File("zz-broken.png"), "\x89PNG\r\n\x1a\n garbage");
    WriteBytes(source.File("zz-notes.jpg"), "not an image\n");
    Fill(source.Path(), destination.Path(), "50", "50", 1);
    const wxGauge& gauge = *Find<wxGauge>(F::ID_GAUGE1);

    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        Click(F::ID_BUTTON3);
        ASSERT_TRUE(RunToolkitUntil([this] { return !frame->IsRunning(); }));
        // The condition is never true, so this simply gives the toolkit 300 ms to finish drawing;
        // the result is of no interest.
        RunToolkitUntil([] { return false; }, 300);
        EXPECT_EQ(gauge.GetValue(), 14);
        // Slightly less than 1, since the gauge's own edges need not be coloured.
        EXPECT_GT(DrawnFill(gauge), 0.98) << "the screen shows an earlier fill";
        EXPECT_EQ(TakeProblems().lines.size(), 2u);
    }
}

// The data is whole: 2x2 pixels of 3 samples, each 2 bytes because the maximum is 65535, make 24
// bytes. Nothing is cut off, and the narrower samples are what the warning is about.
TEST_F(StartButton, AFileWrittenWithALossIsAWarningNotAnError)
{
    // A 16-bit PPM under a JPEG's name: its samples are written with 8.
    WriteBytes(source.File("deep.jpg"), "P6\n2 2\n65535\n" + std::string(24, '\x80'));
    RunBatchToTheEnd();

    const ShownMessage problems = TakeProblems();
    EXPECT_EQ(problems.message, "1 was written with a loss.");
    EXPECT_TRUE(problems.style & wxICON_WARNING) << "every file was written";
    ASSERT_EQ(problems.lines.size(), 1u);
    EXPECT_TRUE(problems.lines[0].Contains("deep.jpg")) << problems.lines[0];
    EXPECT_TRUE(wxFileExists(destination.File("deep.jpg")));
}

TEST_F(StartButton, DamagedJpegsAreToldOnceEachInTheRunsMessage)
{
    WriteDamagedJpegs(source.File("cut.jpg"), source.File("noscan.jpg"));
    RunBatchToTheEnd();

    const ShownMessage problems = TakeProblems();
    EXPECT_EQ(problems.message, "1 file was skipped, 1 was written with a loss.");
    ASSERT_EQ(problems.lines.size(), 2u);
    // The skipped file is expected first, although "cut.jpg" sorts before "noscan.jpg" by name.
    EXPECT_TRUE(problems.lines[0].Contains("\"noscan.jpg\" was skipped")) << problems.lines[0];
    EXPECT_TRUE(problems.lines[0].Contains("missing SOS marker")) << problems.lines[0];
    EXPECT_TRUE(problems.lines[1].Contains("\"cut.jpg\" was written, but its data is damaged"))
        << problems.lines[1];
    EXPECT_TRUE(wxFileExists(destination.File("cut.jpg")));
    EXPECT_FALSE(wxFileExists(destination.File("noscan.jpg")));
}

// A run held at the start of its files, to be caught in the middle.
class LongRun : public StartButton {
protected:
    // The gate hooks into the frame, which the base class has already made, and has to be there
    // before the first click. The 24 images and the fixture's two make the 26 files counted in
    // these tests.
    LongRun() : gate(*frame)
    {
        for (int i = 0; i < 24; ++i)
            WriteTestImage(source.File(wxString::Format("big%02d.png", i)), 800, 600,
                           wxBITMAP_TYPE_PNG);
        Fill(source.Path(), destination.Path(), "150", "150", 1);
    }

    // The run stays held until the gate opens or the run is stopped.
    void StartAndWaitForTheFirstFile()
    {
        Click(F::ID_BUTTON3);
        ASSERT_TRUE(frame->IsRunning());
        // The status has to be empty beforehand for this wait to mean anything, so call it once
        // per test. With the files held at their start the run cannot finish, which is why it must
        // still be running afterwards.
        ASSERT_TRUE(ProcessEventsUntil([this] { return !Status().empty(); }));
        ASSERT_TRUE(frame->IsRunning());
    }

    // Every file in the destination is a complete image; nothing temporary.
    void ExpectOnlyCompleteFiles()
    {
        // A run stopped before its first copy leaves no names, and the loop then has nothing to
        // check.
        for (const wxString& name : destination.Names()) {
            EXPECT_FALSE(name.StartsWith(".")) << "temporary file left: " << name;
            // 150 percent as whole numbers, multiplied before dividing: 300x200 becomes 900x600,
            // then 450x300. The source sizes are all even, so nothing is lost to rounding.
            EXPECT_EQ(ReadImageSize(destination.File(name)),
                      ReadImageSize(source.File(name)) * 3 / 2) << name;
        }
    }

    std::vector<wxWindow*> Inputs() const
    {
        // The start button is left out on purpose: during a run it becomes the Stop button and has
        // to stay usable.
        std::vector<wxWindow*> inputs;
        for (long id : {F::ID_TEXTCTRL1, F::ID_TEXTCTRL2, F::ID_TEXTCTRL3, F::ID_TEXTCTRL4,
                        F::ID_RADIOBOX1, F::ID_BUTTON1, F::ID_BUTTON2})
            inputs.push_back(frame->FindWindow(id));
        return inputs;
    }

    // Declared in the derived class, so it is destroyed before the folders and the base fixture. A
    // test that ends early thereby lets held workers go before their folders are removed.
    RunGate gate;
};

TEST_F(LongRun, InputsAreDisabledDuringARunAndProgressReachesTheEnd)
{
    StartAndWaitForTheFirstFile();
    // The gate is still shut, so the run cannot end between these checks and enable the boxes
    // again.
    for (wxWindow* input : Inputs())
        EXPECT_FALSE(input->IsEnabled()) << input->GetName();
    EXPECT_EQ(Find<wxButton>(F::ID_BUTTON3)->GetLabelText(), "Stop");

    gate.Open();
    ASSERT_TRUE(ProcessEventsUntil([this] { return !frame->IsRunning(); }));
    for (wxWindow* input : Inputs())
        EXPECT_TRUE(input->IsEnabled()) << input->GetName();
    EXPECT_EQ(Find<wxButton>(F::ID_BUTTON3)->GetLabelText(), "Start this shit!!!");
    EXPECT_TRUE(Status().StartsWith("Finish")) << Status();
    const wxGauge* gauge = Find<wxGauge>(F::ID_GAUGE1);
    EXPECT_EQ(gauge->GetRange(), 26);
    EXPECT_EQ(gauge->GetValue(), 26);
    EXPECT_EQ(destination.Names().size(), 26u);
}

TEST_F(LongRun, StopEndsTheRunAndLeavesOnlyCompleteFiles)
{
    StartAndWaitForTheFirstFile();
    // The same button now stops the run. The gate stays shut: a held file looks at the stop signal
    // too and lets go by itself.
    Click(F::ID_BUTTON3);
    ASSERT_TRUE(ProcessEventsUntil([this] { return !frame->IsRunning(); }));

    const size_t written = destination.Names().size();
    EXPECT_LT(written, 26u);
    // How many copies were finished is left open; the count told must merely agree with what is in
    // the folder.
    EXPECT_EQ(Status(), wxString::Format("Stopped: %zu files written", written));
    EXPECT_TRUE(Find<wxButton>(F::ID_BUTTON3)->IsEnabled());
    ExpectOnlyCompleteFiles();
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(LongRun, ClosingDuringARunStopsItFirst)
{
    StartAndWaitForTheFirstFile();
    frame->Close();
    // Looked at right after Close, with no events processed in between, so the run must have ended
    // by the time Close returns.
    EXPECT_LT(destination.Names().size(), 26u);
    ExpectOnlyCompleteFiles();
    // wxWidgets destroys a closed top-level window in idle time, so one idle pass is needed before
    // the pointer can be seen to be empty. The gate is not affected, as it holds its own state and
    // no pointer to the frame.
    wxTheApp->ProcessIdle();
    EXPECT_FALSE(frame) << "the window did not close";
}

}  // namespace

namespace {

std::uint64_t SizeOf(const wxString& path)
{
    return wxFileName::GetSize(path).GetValue();
}

// The summary's figures are those of the files: what was read and written,
// a skipped file not among them; its button shows the destination.
TEST_F(StartButton, TheSummarySaysWhatWasWrittenAndWhereWithAButtonToSeeIt)
{
    WriteBytes(source.File("notes.txt"), "not an image\n");
    RunBatchToTheEnd();
    // The text file brings up the window of problems; it is taken out of the way, and its caption
    // checked, with no interest in its lines.
    TakeProblems();

    const std::uint64_t read = SizeOf(source.File("photo.jpg")) + SizeOf(source.File("picture.png"));
    const std::uint64_t written =
        SizeOf(destination.File("photo.jpg")) + SizeOf(destination.File("picture.png"));
    // The helper below knows only kilobytes, so both totals must stay under a megabyte.
    ASSERT_LT(read, 1000000u);
    ASSERT_LT(written, 1000000u);
    const auto kilobytes = [](std::uint64_t bytes) {
        // A kilobyte is 1000 bytes here. Below 9.95 one decimal is shown; from there on it would
        // round to "10.0", so the decimal is dropped: 9960 bytes read "10 KB".
        const double value = bytes / 1000.0;
        return wxString::Format(value < 9.95 ? "%.1f KB" : "%.0f KB", value);
    };
    wxString folder = destination.Path();
    // The summary names the folder without a separator at its end, whichever way the temporary
    // path is written.
    if (folder.EndsWith(wxString(wxFILE_SEP_PATH)))
        folder.RemoveLast();
    const wxString summary = "2 copies written, " + kilobytes(read) + L" \u2192 " +
                             kilobytes(written) + ", in " + folder;
    EXPECT_EQ(frame->FindWindow("run_summary")->GetLabel(), summary);
    EXPECT_EQ(Status(), L"Finish \u00b7 " + summary);

    wxWindow* open = frame->FindWindow("open_folder");
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(open->IsEnabled());
    wxString opened;
    // Takes the place of the real opener, so no file manager starts during the test. It writes to
    // a local variable by reference and may be called only while this test is running.
    frame->SetFolderOpener([&opened](const wxString& shown) {
        opened = shown;
        return true;
    });
    wxCommandEvent click(wxEVT_BUTTON, open->GetId());
    click.SetEventObject(open);
    // Handled before the call returns, so the folder can be compared straight away.
    open->ProcessWindowEvent(click);
    EXPECT_EQ(opened, folder);
}

TEST(RunSummary, TellsBytesAndTimeAsAPersonReadsThem)
{
    // The last two rows sit at the edges of rounding. 999600 bytes would read "1000 KB" and so
    // move up to "1.0 MB"; 9960 would read "10.0 KB" and so lose its decimal.
    const struct {
        std::uint64_t bytes;
        const char* told;
    } sizes[] = {{0, "0 bytes"},        {999, "999 bytes"},   {1000, "1.0 KB"},
                 {140400, "140 KB"},    {3100000, "3.1 MB"},  {122000000, "122 MB"},
                 {999600, "1.0 MB"},    {9960, "10 KB"}};
    for (const auto& row : sizes)
        EXPECT_EQ(DescribeBytes(row.bytes), row.told) << row.bytes;
    // Even 0 seconds are told as 1. 90 seconds are a minute and a half, rounded up to 2 minutes,
    // and 3900 are 65 minutes, told as an hour and 5.
    const struct {
        long seconds;
        const char* told;
    } times[] = {{0, "about 1 s"}, {42, "about 42 s"}, {90, "about 2 min"}, {3900, "about 1 h 5 min"}};
    for (const auto& row : times)
        EXPECT_EQ(DescribeTimeLeft(row.seconds), row.told) << row.seconds;
    // A time left of -1 stands for no estimate, and that part of the text is then left out.
    EXPECT_EQ(DescribeProgress(62, 200, "beach.jpg", -1), L"62 of 200 \u00b7 beach.jpg");
    EXPECT_EQ(DescribeProgress(62, 200, "beach.jpg", 42),
              L"62 of 200 \u00b7 beach.jpg \u00b7 about 42 s left");
}

}  // namespace

namespace {

// "Keep the size" among the sizes: only the format (or the details) change.
TEST_F(StartButton, KeepTheSizeWritesEveryImageAtItsOwnSize)
{
    auto* sizes = dynamic_cast<wxChoice*>(frame->FindWindow("size_choice"));
    ASSERT_NE(sizes, nullptr);
    ASSERT_TRUE(sizes->SetStringSelection("Keep the size"));
    // Selecting an entry from code sends no event, so the choice is announced by hand with the
    // index and the sender a real one would carry. The 50x50 pixels filled in by the fixture would
    // otherwise still be in force.
    wxCommandEvent chosen(wxEVT_CHOICE, sizes->GetId());
    chosen.SetInt(sizes->GetSelection());
    chosen.SetEventObject(sizes);
    sizes->ProcessWindowEvent(chosen);
    Find<wxChoice>(F::ID_CHOICE1)->SetStringSelection("PNG");
    RunBatchToTheEnd();
    // The name follows the new format: photo.jpg is written as photo.png.
    ExpectImage(destination.File("photo.png"), wxBITMAP_TYPE_PNG, {640, 480});
    ExpectImage(destination.File("picture.png"), wxBITMAP_TYPE_PNG, {300, 200});
}

}  // namespace
