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

// A found file is named by its absolute DOS form.
std::string foundAtHost(const std::string& host) {
  struct stat info {};
  if (stat(host.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
  return HostToDos(host);
}

std::string foundAt(const std::string& dosPath) {
  std::string host;
  return DosToHost(dosPath, host) ? foundAtHost(host) : std::string();
}

}  // namespace

std::string FindOnPath(std::string_view name) {
  for (const std::string& candidate : {std::string(name), ".\\" + std::string(name)}) {
    const std::string found = foundAt(candidate);
    if (!found.empty()) return found;
  }
  for (const std::string& hostDir : hostSearchPath()) {
    // Only directories a drive holds count, and only under a DOS name that
    // leads back to them ("?" stands for a character the PC set lacks).
    // The name is looked up in the directory as PATH gives it, not through
    // its DOS form, which would list each of its parents to find them again.
    const std::string dir = HostToDos(hostDir);
    if (dir.empty() || dir.find('?') != std::string::npos) continue;
    const std::string found = foundAtHost(HostPathOfNameIn(hostDir, name));
    if (!found.empty()) return found;
  }
  return {};
}

