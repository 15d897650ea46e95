/*
 * Checks the menu of name fields that belongs to the output name panel: what it offers, and what
 * choosing an item does to the file name box. No menu is opened on the screen; the tests ask the
 * panel for the menu and send it the command event that a choice would cause. The result is then
 * read from the text box.
 */
#include <memory>

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include "batch/run/name_pattern.h"
#include "main_window/output_name_panel.h"
#include "tests/window/frame_fixture.h"

namespace {

using P = OutputNamePanel;

class NameFieldsMenu : public FrameTest {
protected:
    OutputNamePanel* Panel() const
    {
        auto* panel = dynamic_cast<OutputNamePanel*>(frame->FindWindow("OutputNamePanel"));
        EXPECT_NE(panel, nullptr);
        return panel;
    }
    wxTextCtrl* NameBox() const { return Find<wxTextCtrl>(P::ID_FILE_NAME); }

    // As choosing the item of `field` from the button's menu does.
    void Choose(const wxString& field) const
    {
        // The caller owns the menu, and it must live until the event has been processed, since it
        // is both the event's source and its receiver.
        const std::unique_ptr<wxMenu> menu = Panel()->FieldsMenu();
        // The space after the field makes the match cover the label's whole first word. The first
        // match returns, so the failure below is reached only when no item fits.
        for (const wxMenuItem* item : menu->GetMenuItems())
            if (item->GetItemLabelText().StartsWith(field + " ")) {
                wxCommandEvent chosen(wxEVT_MENU, item->GetId());
                chosen.SetEventObject(menu.get());
                menu->ProcessEvent(chosen);
                return;
            }
        ADD_FAILURE() << "no item for " << field;
    }
};

// Every field is offered, each with what it stands for.
TEST_F(NameFieldsMenu, OffersEveryFieldWithWhatItStandsFor)
{
    auto* button = Find<wxButton>(P::ID_FIELDS);
    ASSERT_NE(button, nullptr);
    // The corner is taken through screen coordinates because the button's own rectangle is
    // relative to its parent, which need not be the frame.
    EXPECT_TRUE(frame->GetClientRect().Contains(
        frame->ScreenToClient(button->GetScreenRect().GetBottomRight())));
    EXPECT_FALSE(button->GetRect().Intersects(NameBox()->GetRect()));
    const std::unique_ptr<wxMenu> menu = Panel()->FieldsMenu();
    const wxArrayString keys = NameFieldKeys();
    ASSERT_EQ(menu->GetMenuItemCount(), keys.size());
    // The menu must list the fields in the order of NameFieldKeys, whose keys come without braces.
    for (size_t i = 0; i < keys.size(); ++i) {
        const wxString label = menu->FindItemByPosition(i)->GetItemLabelText();
        const wxString field = "{" + keys[i] + "}";
        EXPECT_TRUE(label.StartsWith(field + "   ")) << label;
        // Three spaces follow the field, so the description needs at least six characters: for
        // "{n}" the label must have 12 or more.
        EXPECT_GT(label.size(), field.size() + 8) << "no words for " << field;
    }
}

struct Insertion {
    const char* before;
    long cursor;  // the insertion point; -1: the end
    long selectedTo;  // the selection's end, or -1 for none
    const char* field;
    const char* after;
};

// A field goes in at the cursor, in place of what is selected.
TEST_F(NameFieldsMenu, AChosenFieldGoesInAtTheCursor)
{
    const Insertion rows[] = {
        {"shop-", -1, -1, "{n}", "shop-{n}"},
        {" beach", 0, -1, "{date}", "{date} beach"},
        {"{name} (x)", 8, 9, "{width}", "{name} ({width})"},
        {"", -1, -1, "{folder}", "{folder}"},
    };
    for (const Insertion& row : rows) {
        SCOPED_TRACE(row.after);
        NameBox()->ChangeValue(row.before);
        // The end can only be worked out once the new text is in the box. In "{name} (x)"
        // positions 8 to 9 select the x, so "{width}" replaces it and the brackets stay.
        const long at = row.cursor < 0 ? NameBox()->GetLastPosition() : row.cursor;
        if (row.selectedTo >= 0)
            NameBox()->SetSelection(at, row.selectedTo);
        else
            NameBox()->SetInsertionPoint(at);
        Choose(row.field);
        EXPECT_EQ(NameBox()->GetValue(), row.after);
    }
}

}  // namespace
