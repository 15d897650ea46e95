/*
 * Words a run's figures for the user: sizes, time left, progress, totals and problems. The
 * functions keep no state; the longer sentences are put together from the shorter ones, and
 * singular or plural is picked through wxPLURAL.
 */
#include "main_window/run_summary.h"

#include <algorithm>

#include <wx/intl.h>

wxString DescribeBytes(std::uint64_t bytes)
{
    if (bytes < 1000)
        return wxString::Format(wxPLURAL("%llu byte", "%llu bytes", bytes),
                                static_cast<unsigned long long>(bytes));
    const char* const units[] = {"KB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes) / 1000;
    size_t unit = 0;
    // The limit is 999.5 because "%.0f" would round from there to 1000: 999,499 bytes read "999
    // KB", 999,500 read "1.0 MB". The last unit has no next one, so its number just grows.
    while (value >= 999.5 && unit + 1 < WXSIZEOF(units)) {
        value /= 1000;
        ++unit;
    }
    // One decimal below ten, where it tells sizes apart.
    return value < 9.95 ? wxString::Format("%.1f %s", value, units[unit])
                        : wxString::Format("%.0f %s", value, units[unit]);
}

wxString DescribeTimeLeft(long seconds)
{
    // Zero or a negative time is shown as 1 s.
    if (seconds < 60)
        return wxString::Format(_("about %ld s"), std::max(1L, seconds));
    // Rounds to the nearest minute before the test for hours, so 3,570 seconds give 60 minutes and
    // read "about 1 h 0 min", not "about 60 min".
    const long minutes = (seconds + 30) / 60;
    if (minutes < 60)
        return wxString::Format(_("about %ld min"), minutes);
    return wxString::Format(_("about %ld h %ld min"), minutes / 60, minutes % 60);
}

wxString DescribeProgress(size_t done, size_t count, const wxString& fileName, long secondsLeft)
{
    wxString text = wxString::Format(_("%zu of %zu"), done, count) + L" \u00b7 " + fileName;
    if (secondsLeft >= 0)
        text += L" \u00b7 " + wxString::Format(_("%s left"), DescribeTimeLeft(secondsLeft));
    return text;
}

wxString DescribeRunTotals(const RunTotals& totals, const wxString& where)
{
    const wxString bytes =
        DescribeBytes(totals.sourceBytes) + L" \u2192 " + DescribeBytes(totals.copyBytes);
    return wxString::Format(
        wxPLURAL("%zu copy written, %s, in %s", "%zu copies written, %s, in %s", totals.copies),
        totals.copies, bytes, where);
}

wxString DescribeProblems(size_t skipped, size_t warned)
{
    wxString text;
    if (skipped > 0)
        text = wxString::Format(wxPLURAL("%zu file was skipped", "%zu files were skipped", skipped),
                                skipped);
    if (warned > 0) {
        const wxString lost = wxString::Format(
            wxPLURAL("%zu was written with a loss", "%zu were written with a loss", warned), warned);
        // The comma is added only when skipped files already began the sentence.
        text = text.empty() ? lost : wxString::Format(_("%s, %s"), text, lost);
    }
    return text + ".";
}
