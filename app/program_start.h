#pragma once

#include <functional>
#include <string>
#include <vector>

// The window program from its first line: hands its paths to the window
// already open, if there is one, and ends; or opens the window through
// `runToolkit` (the toolkit's own entry, which makes the application).
// `arguments` are those after the program's name (see ArgumentsAsBytes).
int StartProgram(const std::vector<std::string>& arguments, const std::function<int()>& runToolkit);
