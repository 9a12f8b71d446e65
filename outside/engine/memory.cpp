/*
 * Walks /proc and lists the regular files that processes run and, on request, have mapped. Process
 * directories are collected first; then each one's exe link and maps go through a FileSet, which
 * drops repeats. A process may end or be closed to this user at any moment, so a failed lookup
 * leaves that file out and the walk goes on.
 */
#include "outside/engine/memory.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <fstream>
#include <set>
#include <sstream>
#include <utility>

namespace {

bool isProcessDirectory(const char* name) {
  if (*name == 0) return false;
  for (const char* p = name; *p; ++p)
    if (*p < '0' || *p > '9') return false;
  return true;
}

std::string linkTarget(const std::string& link) {
  char buffer[4096];
  const ssize_t length = readlink(link.c_str(), buffer, sizeof buffer);
  // readlink does not report a cut, so a full buffer may hold only part of the path and counts as
  // a failure.
  if (length <= 0 || static_cast<size_t>(length) >= sizeof buffer) return {};
  return std::string(buffer, static_cast<size_t>(length));
}

// The file-backed mappings of one process: the last field of each line of
// its maps, when it is an absolute path.
std::vector<std::string> mappedFiles(const std::string& processDir) {
  std::vector<std::string> files;
  std::ifstream maps(processDir + "/maps");
  std::string line;
  while (std::getline(maps, line)) {
    // The fields before the path hold no slash, so the first " /" starts it and later spaces stay
    // part of the name.
    const size_t slash = line.find(" /");
    if (slash == std::string::npos) continue;
    std::string path = line.substr(slash + 1);
    if (path.ends_with(" (deleted)")) continue;
    files.push_back(path);
  }
  return files;
}

class FileSet {
 public:
  void add(const std::string& readPath, const std::string& name) {
    struct stat info {};
    // stat follows the exe link to the program's own file, even a deleted one. An unreadable link
    // arrives here as an empty name.
    if (name.empty() || name[0] != '/' || stat(readPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return;
    // Device and inode identify the file, so one reached by several processes or paths is kept
    // once, under the first name met.
    if (seen_.insert({info.st_dev, info.st_ino}).second) files_.push_back({readPath, name});
  }
  std::vector<RunningFile> take() { return std::move(files_); }

 private:
  std::set<std::pair<dev_t, ino_t>> seen_;
  std::vector<RunningFile> files_;
};

}  // namespace

std::vector<RunningFile> RunningProgramFiles(bool withLibraries) {
  FileSet files;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return {};
  std::vector<std::string> processes;
  while (const dirent* entry = readdir(proc))
    if (isProcessDirectory(entry->d_name)) processes.push_back(std::string("/proc/") + entry->d_name);
  closedir(proc);
  for (const std::string& process : processes) {
    files.add(process + "/exe", linkTarget(process + "/exe"));
    if (withLibraries)
      for (const std::string& mapped : mappedFiles(process)) files.add(mapped, mapped);
  }
  return files.take();
}

bool RunningFileGone(const std::string& readPath) {
  struct stat info {};
  // Only a missing path counts. A refusal such as EACCES gives false, so the file is not mistaken
  // for one whose program has ended.
  return lstat(readPath.c_str(), &info) != 0 && errno == ENOENT;
}
