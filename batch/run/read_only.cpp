/*
 * On Windows only the attribute counts, and a file whose attributes cannot be read is reported as
 * not read-only.
 */
#include "batch/run/read_only.h"

#include <wx/filename.h>

#ifdef __WINDOWS__
#include <windows.h>
#endif

bool IsMarkedReadOnly(const wxString& path)
{
#ifdef __WINDOWS__
    const DWORD attributes = GetFileAttributesW(path.wc_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
#else
    return !wxFileName::IsFileWritable(path);
#endif
}
