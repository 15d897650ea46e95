/*
 * Maps a finished run to its exit status, checking for failed files first.
 */
#include "cli/exit_status.h"

ExitStatus ExitStatusOf(const BatchResult& result)
{
    if (result.failed > 0)
        return kSomeSkipped;
    if (!result.unreadableFolder.empty() || result.nothingMatched)
        return kUnusable;
    return kSuccess;
}
