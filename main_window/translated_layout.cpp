#include "main_window/translated_layout.h"

#include <algorithm>
#include <vector>

#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/statline.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/window.h>

#include "batch/base/user_language.h"

namespace {

// Side by side, controls keep at least this much space between them (the
// English layout has at least 7 pixels everywhere); stacked ones are moved
// clear of each other with this much.
constexpr int kColumnGap = 6;
constexpr int kRowGap = 4;
// Stacked controls that overlap by this much already do so in English.
constexpr int kToleratedOverlap = 1;

struct Placed {
    wxWindow* window;
    wxRect rect;
    wxRect original;
    bool stretches;  // grows with the column it spans
};

// Boxes, bars and lists have no text of their own to fit: where a column
// opens inside them, they widen.
bool Stretches(const wxWindow* window)
{
    return wxDynamicCast(window, wxTextCtrl) || wxDynamicCast(window, wxGauge) ||
           wxDynamicCast(window, wxChoice) || wxDynamicCast(window, wxStaticLine);
}

int Overlap(int firstStart, int firstEnd, int secondStart, int secondEnd)
{
    return std::min(firstEnd, secondEnd) - std::max(firstStart, secondStart);
}

// How far `b` must move right of `a` to clear it, or 0 when it need not.
int ColumnShortfall(const Placed& a, const Placed& b)
{
    if (a.rect.x >= b.rect.x ||
        Overlap(a.rect.y, a.rect.GetBottom(), b.rect.y, b.rect.GetBottom()) <= kToleratedOverlap)
        return 0;
    return std::max(0, a.rect.GetRight() + 1 + kColumnGap - b.rect.x);
}

// How far `b` must move below `a` to clear it, or 0 when it need not. One
// that starts above the middle of `a` stands beside it, not under it.
int RowShortfall(const Placed& a, const Placed& b)
{
    if (b.rect.y < a.rect.y + a.rect.height / 2 ||
        Overlap(a.rect.x, a.rect.GetRight(), b.rect.x, b.rect.GetRight()) <= 0)
        return 0;
    const int overlap = a.rect.GetBottom() + 1 - b.rect.y;
    return overlap > kToleratedOverlap ? overlap + kRowGap : 0;
}

// Opens a column of `width` at `x`: what starts there moves right, what
// stretches across it widens.
void OpenColumn(std::vector<Placed>& placed, const Placed& cause, int x, int width)
{
    for (Placed& p : placed) {
        if (p.rect.x >= x)
            p.rect.x += width;
        else if (p.stretches && p.window != cause.window && p.rect.GetRight() >= x)
            p.rect.width += width;
    }
}

// Opens a row of `height` at `y`: what starts there, or lies mostly below
// it, moves down, so that a row stays a row.
void OpenRow(std::vector<Placed>& placed, const Placed& cause, int y, int height)
{
    for (Placed& p : placed) {
        const int middle = p.rect.y + p.rect.height / 2;
        if (p.rect.y >= y || (p.rect.y > cause.rect.y && middle >= y))
            p.rect.y += height;
    }
}

// Finds one clash and opens a column or a row for it; false when none is left.
bool SettleOneClash(std::vector<Placed>& placed)
{
    for (const Placed& a : placed) {
        for (const Placed& b : placed) {
            const int right = ColumnShortfall(a, b);
            const int down = RowShortfall(a, b);
            if (right == 0 && down == 0)
                continue;
            // Whichever moves less.
            if (down == 0 || (right != 0 && right <= down))
                OpenColumn(placed, a, b.rect.x, right);
            else
                OpenRow(placed, a, b.rect.y, down);
            return true;
        }
    }
    return false;
}

bool IsLaidOut(const wxWindow* window, const wxWindow* parent)
{
    if (window->IsTopLevel())
        return false;
    // The frame's own bars are placed by the frame.
    if (const auto* frame = wxDynamicCast(parent, wxFrame)) {
        if (window == frame->GetMenuBar() || window == frame->GetStatusBar() ||
            window == frame->GetToolBar())
            return false;
    }
    return true;
}

wxSize LayOut(wxWindow& window, const wxSize& clientSize)
{
    std::vector<Placed> placed;
    for (wxWindow* child : window.GetChildren()) {
        if (!IsLaidOut(child, &window))
            continue;
        if (wxDynamicCast(child, wxPanel) && !child->GetChildren().empty())
            child->SetClientSize(LayOut(*child, child->GetClientSize()));
        const wxRect rect = child->GetRect();
        Placed p{child, rect, rect, Stretches(child)};
        // A control given a fixed size (a list of choices) takes what its
        // translated texts need; those made with the default size have it.
        if (!wxDynamicCast(child, wxTextCtrl) && !wxDynamicCast(child, wxPanel)) {
            const wxSize best = child->GetBestSize();
            p.rect.width = std::max(p.rect.width, best.x);
            p.rect.height = std::max(p.rect.height, best.y);
        }
        placed.push_back(p);
    }
    if (placed.empty())
        return clientSize;

    // Each clash moves something right or down, so this ends; the bound
    // only guards against a layout no moves can settle.
    for (size_t round = 0; round < 20 * placed.size() && SettleOneClash(placed); ++round) {
    }

    // The margins right of and under the boxes and bars, whose sizes no
    // text sets, stay as they were.
    int designedRight = 0, designedBottom = 0, right = 0, bottom = 0;
    for (const Placed& p : placed) {
        if (p.stretches) {
            designedRight = std::max(designedRight, p.original.GetRight() + 1);
            designedBottom = std::max(designedBottom, p.original.GetBottom() + 1);
        }
        right = std::max(right, p.rect.GetRight() + 1);
        bottom = std::max(bottom, p.rect.GetBottom() + 1);
    }
    const int rightMargin = designedRight > 0 && designedRight < clientSize.x
                                ? clientSize.x - designedRight
                                : kColumnGap;
    const int bottomMargin = designedBottom > 0 && designedBottom < clientSize.y
                                 ? clientSize.y - designedBottom
                                 : kRowGap;
    const wxSize needed(std::max(clientSize.x, right + rightMargin),
                        std::max(clientSize.y, bottom + bottomMargin));
    // What reached the right margin (a bar along the bottom) still does.
    for (Placed& p : placed) {
        if (p.stretches && p.original.GetRight() + 1 == designedRight)
            p.rect.SetRight(std::max(p.rect.GetRight(), needed.x - rightMargin - 1));
        if (p.rect != p.original)
            p.window->SetSize(p.rect);
    }
    return needed;
}

}  // namespace

wxSize MakeRoomForTranslatedTexts(wxWindow& window, const wxSize& clientSize)
{
    if (!SpeaksTranslated())
        return clientSize;
    return LayOut(window, clientSize);
}
