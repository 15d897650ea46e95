#include <algorithm>

#include <wx/button.h>
#include <wx/image.h>

#include "main_window/more_options_fold.h"
#include "main_window/preview_fold.h"
#include "tests/window/frame_fixture.h"

namespace {

using Folds = FrameTest;

// The pixels of the button's arrow as shown now.
wxImage ArrowOf(const wxButton& button)
{
    return button.GetBitmap().ConvertToImage();
}

bool SamePixels(const wxImage& a, const wxImage& b)
{
    return a.GetSize() == b.GetSize() &&
           std::equal(a.GetData(), a.GetData() + a.GetWidth() * a.GetHeight() * 3, b.GetData());
}

// Each fold's button is its plain word beside a drawn arrow (a font may lack
// a typed one), turned by a click, and reached by the keyboard.
TEST_F(Folds, TheirArrowsAreDrawnAndTurnWithTheFold)
{
    const struct {
        const char* name;
        const char* label;
    } folds[] = {
        {MoreOptionsFold::kButtonName, "More options"},
        {PreviewFold::kButtonName, "Preview"},
    };
    for (const auto& fold : folds) {
        SCOPED_TRACE(fold.name);
        auto* button = dynamic_cast<wxButton*>(frame->FindWindow(fold.name));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(wxStripMenuCodes(button->GetLabel()), fold.label);
        EXPECT_TRUE(button->CanAcceptFocusFromKeyboard());
        ASSERT_TRUE(button->GetBitmap().IsOk());
        const wxImage folded = ArrowOf(*button);
        Click(button->GetId());
        const wxImage open = ArrowOf(*button);
        EXPECT_FALSE(SamePixels(folded, open)) << "the arrow did not turn";
        Click(button->GetId());
        EXPECT_TRUE(SamePixels(folded, ArrowOf(*button)));
    }
}

}  // namespace
