// Finding a program or file the way the shell finds its outside programs.
#pragma once

#include <string>
#include <string_view>

// The absolute DOS path, in capitals, of the first regular file of that
// name in the current directory or along PATH; "" when there is none.
std::string FindOnPath(std::string_view name);
