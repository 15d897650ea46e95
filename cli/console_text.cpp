#include "cli/console_text.h"

#include <wx/strconv.h>

std::string ConsoleBytes(const wxString& text)
{
    const wxScopedCharBuffer bytes = text.mb_str(wxConvWhateverWorks);
    return std::string(bytes.data(), bytes.length());
}
