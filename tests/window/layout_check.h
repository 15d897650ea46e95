#pragma once

#include <vector>

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// The controls a window shows and places itself: not its menu bar or status
// bar, nor what is folded away; the controls of a panel instead of the panel
// itself.
inline std::vector<wxWindow*> PlacedControls(const wxFrame& frame)
{
    std::vector<wxWindow*> placed;
    for (wxWindow* child : frame.GetChildren()) {
        if (child->IsTopLevel() || child == frame.GetStatusBar() ||
            child == static_cast<wxWindow*>(frame.GetMenuBar()) || !child->IsShown())
            continue;
        if (dynamic_cast<wxPanel*>(child) && !child->GetChildren().empty()) {
            for (wxWindow* inner : child->GetChildren())
                if (inner->IsShown())
                    placed.push_back(inner);
        } else {
            placed.push_back(child);
        }
    }
    return placed;
}

// Where a control lies in the frame's client area, wherever its parent is:
// its outer rectangle, moved by each parent's place. (Its screen position
// would not do: on Windows that of a text box is its inside, within its
// frame.)
inline wxRect InFrame(const wxFrame& frame, const wxWindow* control)
{
    wxRect rect = control->GetRect();
    for (const wxWindow* parent = control->GetParent(); parent && parent != &frame;
         parent = parent->GetParent())
        rect.Offset(parent->GetPosition() + parent->GetClientAreaOrigin());
    return rect;
}

// Captions, buttons, boxes to tick and lists to choose from: cut off when
// smaller than their texts need.
inline bool ShowsItsText(const wxWindow* control)
{
    return dynamic_cast<const wxStaticText*>(control) || dynamic_cast<const wxButton*>(control) ||
           dynamic_cast<const wxCheckBox*>(control) || dynamic_cast<const wxRadioBox*>(control) ||
           dynamic_cast<const wxChoice*>(control);
}

// Nothing cut off, nothing overlapping, nothing outside the window: each
// text as large as its font makes it, a text box at least as high as its
// font's lines and a frame around them.
inline void ExpectEveryTextFits(const wxFrame& frame)
{
    const wxSize client = frame.GetClientSize();
    const std::vector<wxWindow*> placed = PlacedControls(frame);
    for (const wxWindow* control : placed) {
        SCOPED_TRACE(control->GetName());
        const wxRect rect = InFrame(frame, control);
        EXPECT_TRUE(wxRect(client).Contains(rect)) << "sticks out of the window";
        if (ShowsItsText(control)) {
            const wxSize best = control->GetBestSize();
            EXPECT_GE(rect.width, best.x) << "its text is cut off";
            EXPECT_GE(rect.height, best.y) << "its text is cut off";
        }
        if (const auto* box = dynamic_cast<const wxTextCtrl*>(control)) {
            // Two pixels of frame and two of margin above and below the line.
            EXPECT_GE(rect.height, box->GetCharHeight() + 8) << "its text is cut off";
        }
        for (const wxWindow* other : placed) {
            // The English layout already lets two touch by a pixel.
            const wxRect common = rect.Intersect(InFrame(frame, other));
            if (other != control && common.width > 1 && common.height > 1) {
                ADD_FAILURE() << "overlaps " << other->GetName();
            }
        }
    }
}

// The whole window at its least (its menu and status bars, not the desktop's
// title bar, which Xvfb has none of) on a laptop's 1280 x 800 screen at
// 100% and on a 1600 x 900 one at 200% (GDK_SCALE=2, where the toolkit
// counts in halves of the screen's pixels).
inline void ExpectLeastSizeFitsSmallScreens(const wxFrame& frame)
{
    const int titleBar = 0;
    const double scale = frame.GetContentScaleFactor();
    const wxSize screen = scale >= 2 ? wxSize(1600, 900) : wxSize(1280, 800);
    const wxSize least = frame.GetMinSize();
    EXPECT_LE(least.x * scale, screen.x) << "at " << scale * 100 << "%";
    EXPECT_LE((least.y + titleBar) * scale, screen.y) << "at " << scale * 100 << "%";
}
