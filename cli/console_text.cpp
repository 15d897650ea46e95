#include "cli/console_text.h"

#include <cstdio>

#include <wx/strconv.h>

namespace {

bool IsControl(wxUint32 code)
{
    return code < 0x20 || (code >= 0x7f && code < 0xa0);
}

#ifndef _WIN32
// Where the file names' conversion puts each byte that is no UTF-8 (see
// KeepFileNamesExact): shown as that byte, as ls shows it.
constexpr wxUint32 kFirstMappedByte = 0x100000;

bool IsMappedByte(wxUint32 code)
{
    return code >= kFirstMappedByte && code < kFirstMappedByte + 0x100;
}
#endif

bool IsEscaped(wxUint32 code)
{
#ifndef _WIN32
    if (IsMappedByte(code))
        return true;
#endif
    return IsControl(code);
}

// As within ls's $'...': the C escapes it has a letter for, octal bytes
// for the others.
wxString Escaped(wxUint32 code)
{
    switch (code) {
    case '\a':
        return "\\a";
    case '\b':
        return "\\b";
    case '\t':
        return "\\t";
    case '\n':
        return "\\n";
    case '\v':
        return "\\v";
    case '\f':
        return "\\f";
    case '\r':
        return "\\r";
    default:
        break;
    }
#ifndef _WIN32
    if (IsMappedByte(code))
        return wxString::Format("\\%03o", code - kFirstMappedByte);
#endif
    // A C1 control's UTF-8 is 0xC2 and itself.
    if (code < 0x80)
        return wxString::Format("\\%03o", code);
    return wxString::Format("\\302\\%03o", code);
}

}  // namespace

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

wxString EscapeControls(const wxString& text)
{
    wxString escaped;
    bool inRun = false;
    for (wxUniChar c : text) {
        const bool control = IsEscaped(c.GetValue());
        if (control && !inRun)
            escaped << "$'";
        else if (!control && inRun)
            escaped << "'";
        inRun = control;
        if (control)
            escaped << Escaped(c.GetValue());
        else
            escaped << c;
    }
    if (inRun)
        escaped << "'";
    return escaped;
}

std::string ConsoleLine(const wxString& message)
{
    return ConsoleBytes(EscapeControls(message));
}
