#pragma once

// Makes what the toolkit prints itself (the command-line parser's
// complaints, which quote the arguments given) go to standard error one
// message a line with control characters escaped, as every message of the
// program's own does.
void EscapeToolkitOutput();
