#pragma once

// Makes file names that are not valid in the system's encoding (a name in
// Latin-1 on a UTF-8 system, say) survive the trip from the folder listing
// back to the file system byte for byte, as the window's toolkit set-up
// does for it. Call once, after the toolkit is initialised.
void KeepFileNamesExact();
