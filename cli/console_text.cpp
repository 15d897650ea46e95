#include "cli/console_text.h"

#include <wx/strconv.h>

std::string ConsoleBytes(const wxString& text)
{
#ifdef _WIN32
    // No ANSI code page holds every name; the console is switched to UTF-8
    // (UseUtf8Console), and programs reading a pipe take UTF-8 too.
    const wxScopedCharBuffer bytes = text.utf8_str();
#else
    const wxScopedCharBuffer bytes = text.mb_str(wxConvWhateverWorks);
#endif
    return std::string(bytes.data(), bytes.length());
}
