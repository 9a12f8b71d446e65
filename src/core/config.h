// Configuration, program locations and the current setup at start-up.
#pragma once

#include <string>
#include <string_view>

void LoadConfiguration();
// Full path of the first file of that name along the current directory and
// PATH, or "" when there is none.
std::string FindOnPath(std::string_view name);
bool FileExists(std::string_view path);
