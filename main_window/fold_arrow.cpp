#include "main_window/fold_arrow.h"

#include <algorithm>
#include <memory>

#include <wx/bmpbndl.h>
#include <wx/brush.h>
#include <wx/button.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/pen.h>

namespace {

// The arrow's square, in the window's own units: about the height of a
// small letter, as a tree's expander is.
constexpr int kSide = 10;

wxBitmap DrawArrow(int side, bool open, const wxColour& colour)
{
    wxImage image(side, side);
    image.InitAlpha();
    unsigned char* alpha = image.GetAlpha();
    std::fill(alpha, alpha + side * side, 0);
    {
        const std::unique_ptr<wxGraphicsContext> context(wxGraphicsContext::Create(image));
        context->SetAntialiasMode(wxANTIALIAS_DEFAULT);
        context->SetPen(*wxTRANSPARENT_PEN);
        context->SetBrush(wxBrush(colour));
        // A triangle a little narrower than the square is long, centred.
        const double s = side;
        wxGraphicsPath path = context->CreatePath();
        if (open) {
            path.MoveToPoint(0.1 * s, 0.25 * s);
            path.AddLineToPoint(0.9 * s, 0.25 * s);
            path.AddLineToPoint(0.5 * s, 0.75 * s);
        } else {
            path.MoveToPoint(0.25 * s, 0.1 * s);
            path.AddLineToPoint(0.75 * s, 0.5 * s);
            path.AddLineToPoint(0.25 * s, 0.9 * s);
        }
        path.CloseSubpath();
        context->FillPath(path);
    }  // the context writes the image back as it goes
    return wxBitmap(image);
}

wxBitmapBundle FoldArrow(const wxButton& button, bool open)
{
    const wxColour colour = button.GetForegroundColour();
    wxVector<wxBitmap> sizes;
    // 100%, 150% and 200%: the screens' usual scales, each drawn crisp.
    for (int percent : {100, 150, 200})
        sizes.push_back(DrawArrow(kSide * percent / 100, open, colour));
    return wxBitmapBundle::FromBitmaps(sizes);
}

}  // namespace

void ShowFoldArrow(wxButton& button, bool open)
{
    button.SetBitmap(FoldArrow(button, open), wxLEFT);
    button.SetBitmapMargins(button.FromDIP(wxSize(4, 0)));
}
