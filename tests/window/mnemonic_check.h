#pragma once

#include <algorithm>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/window.h>

#include "main_window/toskavel_frame.h"

// Every label of the main window carries a mnemonic (Alt and its letter).

struct LabelledControl {
    const char* name;     // its window name; null for a group's heading
    const char* heading;  // the heading's untranslated text
    const char* group;    // where it stands on the screen
};

// Every caption, check box, button with words and fold, in reading order.
inline const std::vector<LabelledControl>& LabelledControls()
{
    static const std::vector<LabelledControl> controls = {
        {"ID_STATICTEXT1", nullptr, "pictures"},
        {"SelectionList", nullptr, "pictures"},
        {"ID_CHECKBOX1", nullptr, "pictures"},
        {"ID_STATICTEXT2", nullptr, "copies"},
        {"NextToOriginals", nullptr, "copies"},
        {"FileNameCaption", nullptr, "copies"},
        {"ID_STATICTEXT3", nullptr, "size"},
        {"ID_STATICTEXT4", nullptr, "size"},
        {"ID_RADIOBOX1", nullptr, "size"},
        {"resampling_caption", nullptr, "size"},
        {"linearLight", nullptr, "size"},
        {"sharpen", nullptr, "size"},
        {"size_caption", nullptr, "size"},
        {"shape_caption", nullptr, "size"},
        {"ID_CHECKBOX3", nullptr, "size"},
        {nullptr, "Se&veral sizes in one run", "several sizes"},
        {"edit_presets", nullptr, "several sizes"},
        {"ID_STATICTEXT5", nullptr, "format"},
        {"quality_caption", nullptr, "format"},
        {"atMost", nullptr, "format"},
        {"chroma_caption", nullptr, "format"},
        {"convertToSrgb", nullptr, "format"},
        {"more_options", nullptr, "start"},
        {"ID_CHECKBOX4", nullptr, "more options"},
        {"printResolution", nullptr, "more options"},
        {"keepFileDates", nullptr, "more options"},
        {"progressiveJpeg", nullptr, "more options"},
        {"preview", nullptr, "start"},
        {"open_folder", nullptr, "start"},
        {"ID_BUTTON3", nullptr, "start"},
    };
    return controls;
}

// The letter after the label's one "&", in lower case; none if it has no
// mnemonic or more than one.
inline wxUniChar MnemonicOf(const wxString& label)
{
    const int at = label.Find('&');
    if (at == wxNOT_FOUND || static_cast<size_t>(at) + 1 >= label.length() ||
        label.find('&', at + 1) != wxString::npos)
        return wxUniChar();
    return wxTolower(label[at + 1]);
}

// The window has more labels than the alphabet has letters (less the File
// menu's), so a few letters name two controls: never two of one group,
// where one press of Alt and the letter would have to choose. GTK and
// Windows then take the focus from one to the other at each press.
inline void ExpectAMnemonicOnEveryLabel(ToskavelFrame& frame)
{
    const wxUniChar menu = MnemonicOf(frame.GetMenuBar()->GetMenuLabel(0));
    ASSERT_NE(menu, wxUniChar());
    std::map<wxUniChar, std::vector<const LabelledControl*>> taken;
    for (const LabelledControl& row : LabelledControls()) {
        const wxWindow* control = row.name ? frame.FindWindow(row.name)
                                           : wxWindow::FindWindowByLabel(
                                                 wxGetTranslation(row.heading), &frame);
        const char* called = row.name ? row.name : row.heading;
        ASSERT_NE(control, nullptr) << called;
        const wxUniChar letter = MnemonicOf(control->GetLabel());
        EXPECT_NE(letter, wxUniChar()) << called << ": " << control->GetLabel();
        EXPECT_TRUE(wxIsalnum(letter)) << called << ": " << control->GetLabel();
        EXPECT_NE(letter, menu) << called << " takes the File menu's letter";
        taken[letter].push_back(&row);
    }
    // A check box or a button of words not in the table above is one added
    // since: it needs a row, and a mnemonic.
    std::vector<wxWindow*> toVisit(frame.GetChildren().begin(), frame.GetChildren().end());
    while (!toVisit.empty()) {
        wxWindow* control = toVisit.back();
        toVisit.pop_back();
        toVisit.insert(toVisit.end(), control->GetChildren().begin(), control->GetChildren().end());
        if (!dynamic_cast<wxCheckBox*>(control) && !dynamic_cast<wxButton*>(control))
            continue;
        const wxString label = control->GetLabel();
        if (std::none_of(label.begin(), label.end(), [](wxUniChar c) { return wxIsalpha(c); }))
            continue;
        const auto& rows = LabelledControls();
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(),
                                [control](const LabelledControl& row) {
                                    return row.name && control->GetName() == row.name;
                                }))
            << control->GetName() << " (" << label << ") is not among the labelled controls";
    }
    for (const auto& [letter, rows] : taken) {
        const auto callName = [](const LabelledControl* row) {
            return std::string(row->name ? row->name : row->heading);
        };
        EXPECT_LE(rows.size(), 2u) << wxString(letter) << " names " << rows.size() << " controls";
        if (rows.size() == 2) {
            EXPECT_STRNE(rows[0]->group, rows[1]->group)
                << callName(rows[0]) << " and " << callName(rows[1]) << " share "
                << wxString(letter);
        }
    }
}
