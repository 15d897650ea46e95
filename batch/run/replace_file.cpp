#include "batch/run/replace_file.h"

#include <wx/log.h>

#ifdef __WINDOWS__
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#endif

bool ReplaceFileWith(const wxString& to, const wxString& from, wxString& reason)
{
#ifdef __WINDOWS__
    // The C runtime's rename refuses an existing target (and wx then copies
    // over it); MoveFileExW replaces it as one step and is on disk when it returns.
    if (MoveFileExW(from.wc_str(), to.wc_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    reason = wxSysErrorMsgStr(GetLastError());
#else
    if (std::rename(from.fn_str(), to.fn_str()) == 0)
        return true;
    reason = wxSysErrorMsgStr(errno);
#endif
    return false;
}
