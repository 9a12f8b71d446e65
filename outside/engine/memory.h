// "Memory" on this host: the programs now running. Their executables (and,
// for a complete check, the libraries they have mapped) are what a memory
// scan reads, each file once.
#pragma once

#include <string>
#include <vector>

// Host paths of the running programs' files; those this user may not see
// are left out.
std::vector<std::string> RunningProgramFiles(bool withLibraries);
