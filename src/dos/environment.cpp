/*
 * Reads environment variables and the running program's own link in /proc, and turns host paths
 * into DOS form with HostToDos. Nothing is cached, so each call asks the system again.
 */
#include "dos/environment.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "dos/files.h"
#include "dos/paths.h"

namespace {

std::string runningProgramHostPath() {
  std::vector<char> buffer(4096);
  // readlink writes no terminating zero, so the string is built from the returned length.
  const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (length <= 0) return {};
  return std::string(buffer.data(), static_cast<size_t>(length));
}

}  // namespace

std::string EnvironmentValue(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  return value ? value : "";
}

std::string TemporaryDirectory() {
  const std::string tmp = EnvironmentValue("TMPDIR");
  return tmp.empty() ? "/tmp" : tmp;
}

std::string DosDirectoryFrom(std::string_view value) {
  // Only a leading slash marks a host path; other text, the empty one included, comes back
  // unchanged and unchecked.
  if (!value.empty() && value[0] == '/') return HostToDos(value);
  return std::string(value);
}

std::string RunningProgramPath() {
  const std::string host = runningProgramHostPath();
  return host.empty() ? std::string() : HostToDos(host);
}

// Compared by device and inode, so a link or a different spelling of the
// same directory still counts.
bool ProgramInCurrentDirectory() {
  const std::string host = runningProgramHostPath();
  // Also catches the empty path of a failed readlink, before its directory is looked up.
  if (host.find('/') == std::string::npos) return false;
  struct stat programDir {}, currentDir {};
  return stat(HostDirectoryOf(host).c_str(), &programDir) == 0 && stat(".", &currentDir) == 0 &&
         SameFile(programDir, currentDir);
}
