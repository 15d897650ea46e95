/*
 * Cuts a message at its line breaks and joins the trimmed pieces that are not empty.
 */
#include "batch/base/one_line.h"

#include <wx/arrstr.h>

wxString OnOneLine(const wxString& message)
{
    if (!message.Contains("\n") && !message.Contains("\r"))
        return message;
    wxString text = message;
    // A "\r\n" pair thus gives two breaks, and the empty line between them is dropped below.
    text.Replace("\r", "\n");
    wxString joined;
    for (wxString line : wxSplit(text, '\n', '\0')) {
        line.Trim(true).Trim(false);
        if (!line.empty())
            joined += (joined.empty() ? "" : " ") + line;
    }
    return joined;
}
