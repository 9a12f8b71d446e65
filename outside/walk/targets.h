// What a tail names to scan or clean: "." (the current directory), a drive
// ("C:", its root), a DOS path, or "NUL" (the running programs).
#pragma once

#include <string>
#include <vector>

struct Target {
  std::string Dos;   // the DOS form, "NUL" for memory
  std::string Host;  // "" for memory or a path that does not map
  bool Memory = false;
  bool Found = true;  // false when no drive holds the path
};

std::vector<Target> ResolveTargets(const std::vector<std::string>& given);

// How a host file is named in a report: its DOS path, or, when no drive
// holds it (a running program elsewhere), its host path made printable.
std::string ShownPath(const std::string& hostPath);
