#include "main_window/window_groups.h"

#include <algorithm>

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/window.h>

namespace {

// Rows of a group are indented under its heading by this much.
constexpr int kIndent = 6;

}  // namespace

wxSizer* MakeGroup(wxWindow& parent, const wxString& title, wxSizer* rows)
{
    auto* heading = new wxStaticText(&parent, wxID_ANY, title);
    heading->SetFont(heading->GetFont().Bold());
    auto* group = new wxBoxSizer(wxVERTICAL);
    group->Add(heading);
    group->Add(rows, wxSizerFlags(1).Expand().Border(wxLEFT, kIndent));
    return group;
}

wxSizer* MakeCaptionGrid()
{
    auto* grid = new wxFlexGridSizer(2, wxSize(6, 4));
    grid->AddGrowableCol(1, 1);
    return grid;
}

void GrowToFit(wxWindow& window)
{
    wxSizer* sizer = window.GetSizer();
    if (!sizer)
        return;
    const wxSize least = window.ClientToWindowSize(sizer->GetMinSize());
    window.SetMinSize(least);
    const wxSize now = window.GetSize();
    if (now.x < least.x || now.y < least.y)
        window.SetSize(std::max(now.x, least.x), std::max(now.y, least.y));
    window.Layout();
    // Drawn again whole, children too: Wine leaves controls that the layout
    // moved into the grown part undrawn.
    window.Refresh();
}
