#include "main_window/translated_layout.h"

#include <algorithm>
#include <vector>

#include <wx/anybutton.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/window.h>

namespace {

// Side by side, controls keep at least this much space between them, or
// what they had as placed if that was less and they did not overlap (on
// Windows 4 pixels between the height box and the "Width:" caption);
// stacked ones are moved clear of each other with this much.
constexpr int kColumnGap = 6;
constexpr int kRowGap = 4;
// Stacked controls that overlap by this much already do so in English.
constexpr int kToleratedOverlap = 1;
// A box or bar ending this close to the right side reaches out to it.
constexpr int kRightSideReach = 16;
// A one-line text box shows its text whole when it is this much higher than
// the font's lines (its frame and inner margins); the boxes made 25 pixels
// high for the usual font are.
constexpr int kTextBoxMargins = 8;

struct Placed {
    wxWindow* window;
    wxRect rect;
    wxRect original;
    bool stretches;  // grows with the column it spans
};

// The language's own cast: the toolkit's class information does not tell
// every kind of control apart (all buttons share their base's).
template <class Kind>
bool Is(const wxWindow* window)
{
    return dynamic_cast<const Kind*>(window) != nullptr;
}

// Boxes, bars and lists have no text of their own to fit: where a column
// opens inside them, they widen.
bool Stretches(const wxWindow* window)
{
    return Is<wxTextCtrl>(window) || Is<wxGauge>(window) || Is<wxChoice>(window) ||
           Is<wxListBox>(window) || Is<wxStaticLine>(window);
}

// Captions, buttons, boxes to tick and lists to choose from are as large as
// their texts; boxes to type in and lists to scroll are not.
bool SizedByItsTexts(const wxWindow* window)
{
    return Is<wxStaticText>(window) || Is<wxAnyButton>(window) || Is<wxCheckBox>(window) ||
           Is<wxRadioButton>(window) || Is<wxRadioBox>(window) || Is<wxChoice>(window);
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
    const int placedGap = b.original.x - (a.original.GetRight() + 1);
    const int gap = placedGap >= 0 ? std::min(placedGap, kColumnGap) : kColumnGap;
    return std::max(0, a.rect.GetRight() + 1 + gap - b.rect.x);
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
    if (const auto* frame = dynamic_cast<const wxFrame*>(parent)) {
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
        // A panel placing its controls itself is laid out inside first; one
        // with a sizer knows the size it needs.
        const wxRect original = child->GetRect();
        if (Is<wxPanel>(child) && !child->GetSizer() && !child->GetChildren().empty())
            child->SetClientSize(LayOut(*child, child->GetClientSize()));
        Placed p{child, child->GetRect(), original, Stretches(child)};
        // A control given a fixed size (a list of choices) takes what its
        // translated texts need; those made with the default size have it.
        if (SizedByItsTexts(child) || child->GetSizer()) {
            const wxSize best = child->GetBestSize();
            p.rect.width = std::max(p.rect.width, best.x);
            p.rect.height = std::max(p.rect.height, best.y);
        }
        if (Is<wxTextCtrl>(child) && !child->HasFlag(wxTE_MULTILINE))
            p.rect.height = std::max(p.rect.height, TextBoxHeight(*child));
        placed.push_back(p);
    }
    if (placed.empty())
        return clientSize;

    // Each clash moves something right or down, so this ends; the bound
    // only guards against a layout no moves can settle.
    for (size_t round = 0; round < 20 * placed.size() && SettleOneClash(placed); ++round) {
    }

    // The margins right of and under everything stay as they were, and at
    // least a gap wide.
    int originalRight = 0, originalBottom = 0, right = 0, bottom = 0;
    for (const Placed& p : placed) {
        originalRight = std::max(originalRight, p.original.GetRight() + 1);
        originalBottom = std::max(originalBottom, p.original.GetBottom() + 1);
        right = std::max(right, p.rect.GetRight() + 1);
        bottom = std::max(bottom, p.rect.GetBottom() + 1);
    }
    const int rightMargin = std::max(clientSize.x - originalRight, kColumnGap);
    const int bottomMargin = std::max(clientSize.y - originalBottom, kRowGap);
    const wxSize needed(std::max(clientSize.x, right + rightMargin),
                        std::max(clientSize.y, bottom + bottomMargin));
    for (Placed& p : placed) {
        // What reached out to the right side (a bar along the bottom) still does.
        if (p.stretches && p.original.GetRight() + 1 >= clientSize.x - kRightSideReach)
            p.rect.SetRight(std::max(p.rect.GetRight(), needed.x - rightMargin - 1));
        if (p.rect != p.original)
            p.window->SetSize(p.rect);
    }
    return needed;
}

}  // namespace

int TextBoxHeight(const wxWindow& box)
{
    return box.GetCharHeight() + kTextBoxMargins;
}

wxSize MakeRoomForTexts(wxWindow& window, const wxSize& clientSize)
{
    return LayOut(window, clientSize);
}
