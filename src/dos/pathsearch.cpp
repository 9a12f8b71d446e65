#include "dos/pathsearch.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dos/environment.h"
#include "dos/paths.h"

namespace {

// The host's PATH, split as the host splits it; entries that are empty or
// relative name no fixed place and are skipped.
std::vector<std::string> hostSearchPath() {
  std::vector<std::string> dirs;
  const std::string path = EnvironmentValue("PATH");
  size_t start = 0;
  while (start <= path.size()) {
    const size_t end = std::min(path.find(':', start), path.size());
    const std::string entry = path.substr(start, end - start);
    if (!entry.empty() && entry[0] == '/') dirs.push_back(entry);
    start = end + 1;
  }
  return dirs;
}

// A found file is named by its absolute DOS form. The path is worked out
// once: each look-up of its names may list a whole directory.
std::string foundAt(const std::string& dosPath) {
  std::string host;
  struct stat info {};
  if (!DosToHost(dosPath, host) || stat(host.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
  return HostToDos(host);
}

}  // namespace

std::string FindOnPath(std::string_view name) {
  for (const std::string& candidate : {std::string(name), ".\\" + std::string(name)}) {
    const std::string found = foundAt(candidate);
    if (!found.empty()) return found;
  }
  for (const std::string& hostDir : hostSearchPath()) {
    const std::string dir = HostToDos(hostDir);
    if (dir.empty()) continue;
    const std::string found = foundAt(WithFinalBackslash(dir) + std::string(name));
    if (!found.empty()) return found;
  }
  return {};
}

