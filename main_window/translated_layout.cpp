#include "main_window/translated_layout.h"

#include <wx/window.h>

namespace {

// A one-line text box shows its text whole when it is this much higher than
// the font's lines (its frame and inner margins).
constexpr int kTextBoxMargins = 8;

}  // namespace

int TextBoxHeight(const wxWindow& box)
{
    return box.GetCharHeight() + kTextBoxMargins;
}
