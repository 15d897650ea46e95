/*
 * Turns the outcome of one file into a sentence for the user, with the size's name in parentheses
 * when the result has one. Reasons and warnings pass through OnOneLine before they are put in.
 */
#include "batch/run/result_text.h"

#include <wx/intl.h>

#include "batch/base/one_line.h"

wxString DescribeFileResult(const FileResult& result)
{
    const bool sized = !result.sizeName.empty();
    switch (result.outcome) {
    case FileOutcome::Skipped:
        if (sized)
            return wxString::Format(_("\"%s\" (%s) was skipped: %s"), result.fileName,
                                    result.sizeName, OnOneLine(result.skipReason));
        return wxString::Format(_("\"%s\" was skipped: %s"), result.fileName,
                                OnOneLine(result.skipReason));
    case FileOutcome::Written: {
        if (result.warnings.empty())
            return wxString();
        // Several warnings share one sentence, joined as "first; second".
        wxString joined;
        for (const wxString& warning : result.warnings)
            joined += (joined.empty() ? "" : "; ") + OnOneLine(warning);
        if (sized)
            return wxString::Format(_("\"%s\" (%s) was written, but %s"), result.fileName,
                                    result.sizeName, joined);
        return wxString::Format(_("\"%s\" was written, but %s"), result.fileName, joined);
    }
    // Falls out to the empty text below. Without a default case, compilers can warn when a new
    // outcome is not handled.
    case FileOutcome::Abandoned:
        break;
    }
    return wxString();
}

wxString DescribeUnreadableSource(const wxString& folder)
{
    return wxString::Format(_("The source folder \"%s\" cannot be read."), folder);
}
