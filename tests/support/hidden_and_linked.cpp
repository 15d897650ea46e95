/*
 * Hides a path or links a folder with the calls of the local system, and reports a refusal as
 * false.
 */
#include "tests/support/hidden_and_linked.h"

#include <wx/filename.h>

#ifdef __WINDOWS__
#include <windows.h>
#else
#include <unistd.h>
#endif

bool Hide(const wxString& path)
{
#ifdef __WINDOWS__
    const DWORD attributes = GetFileAttributesW(path.wc_str());
    // The hidden bit is added to the attributes just read, as setting it alone would clear others
    // such as read-only.
    return attributes != INVALID_FILE_ATTRIBUTES &&
           SetFileAttributesW(path.wc_str(), attributes | FILE_ATTRIBUTE_HIDDEN);
#else
    return wxFileName(path).GetFullName().StartsWith(".");
#endif
}

bool LinkFolder(const wxString& target, const wxString& link)
{
#ifdef __WINDOWS__
    return CreateSymbolicLinkW(link.wc_str(), target.wc_str(), SYMBOLIC_LINK_FLAG_DIRECTORY) != 0;
#else
    return symlink(target.fn_str(), link.fn_str()) == 0;
#endif
}
