// What a tail names to scan or clean: "." (the current directory), a drive
// ("C:", its root), a DOS path, or "NUL" (the running programs); and the
// host paths given at a Linux prompt.
#pragma once

#include <string>
#include <vector>

#include "outside/walk/shownname.h"

struct Target {
  std::string Dos;    // the DOS form, "NUL" for memory; "" for a host path no drive holds
  std::string Host;   // "" for memory or a path that does not map
  bool Memory = false;
  bool Found = true;  // false when no drive holds the path, or no host file is there
  std::string Shown = {};  // as the report names it; "" for the DOS form
};

// The DOS targets, then the host ones.
std::vector<Target> ResolveTargets(const std::vector<std::string>& given,
                                   const std::vector<std::string>& hostPaths = {});
