// "Memory" on this host: the programs now running. Their executables (and,
// for a complete check, the libraries they have mapped) are what a memory
// scan reads, each file once.
#pragma once

#include <string>
#include <vector>

struct RunningFile {
  // What to read. A program's own file is read through /proc/PID/exe, which
  // opens the very file the process runs, even one since deleted or
  // replaced, whatever its name says.
  std::string ReadPath;
  std::string HostPath;  // its name, to show
};

// The running programs' files, each once; those this user may not see are
// left out.
std::vector<RunningFile> RunningProgramFiles(bool withLibraries);

// A running file that could not be read because its program has ended since
// it was listed: nothing of it is left in memory to scan.
bool RunningFileGone(const std::string& readPath);
