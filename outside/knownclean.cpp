/*
 * Remembers clean files between runs by device, inode, size and times, under a fingerprint of the
 * signature databases. LoadKnownClean fills the set and also notes the path and fingerprint that
 * SaveKnownClean writes back later. IsKnownClean looks a file up, and RememberClean adds one and
 * marks the list as changed.
 */
#include "outside/knownclean.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

constexpr const char* kHeader = "ZORVALINK KNOWN CLEAN 1";
// More files than any machine runs; a longer list is damaged.
constexpr size_t kMaxFiles = 100000;

// A relative XDG_CACHE_HOME is passed over for HOME, and a HOME of "/" counts as none. With an
// empty result nothing is loaded or saved.
std::string cacheFile() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/zorvalink/memory-clean";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/' && home[1] != 0) return std::string(home) + "/.cache/zorvalink/memory-clean";
  return {};
}

// stat follows links, so a link has its target's identity. Anything but a regular file fails here,
// and so is neither known nor remembered.
bool identityOf(const std::string& path, FileIdentity& id) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  id.Device = info.st_dev;
  id.Inode = info.st_ino;
  id.Size = static_cast<uint64_t>(info.st_size);
  id.ModifiedNs = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  // A program can set the modification time back, but doing so moves the change time, so the
  // identity still differs. 2 s and 5 ns give 2000000005.
  id.ChangedNs = static_cast<int64_t>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
  return true;
}

// The databases by name, size and time, and the daemon's address: any
// update of a database gives another fingerprint.
std::string fingerprintOf(const EngineSettings& settings) {
  std::string print = "clamd=" + settings.Clamd;
  auto add = [&](const std::string& path) {
    std::error_code error;
    std::vector<std::string> files;
    if (std::filesystem::is_directory(path, error)) {
      for (const auto& entry : std::filesystem::directory_iterator(path, error)) files.push_back(entry.path());
    } else {
      files.push_back(path);
    }
    // A directory is listed in no fixed order; unsorted, the same databases could give another
    // fingerprint and discard the list.
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
      FileIdentity id;
      if (identityOf(file, id)) print += ";" + file + "," + std::to_string(id.Size) + "," + std::to_string(id.ModifiedNs);
    }
  };
  for (const std::string& db : settings.Databases) add(db);
  for (const std::string& db : settings.ExtraDatabases) add(db);
  return print;
}

}  // namespace

KnownClean LoadKnownClean(const EngineSettings& settings) {
  KnownClean known;
  known.Path = cacheFile();
  known.Fingerprint = fingerprintOf(settings);
  if (known.Path.empty()) return known;
  std::ifstream in(known.Path);
  std::string header, fingerprint, line;
  // A missing file fails at the first getline. On any mismatch the set stays empty but keeps the
  // current fingerprint, so the next save replaces the old list.
  if (!std::getline(in, header) || header != kHeader || !std::getline(in, fingerprint) ||
      fingerprint != known.Fingerprint)
    return known;
  while (std::getline(in, line) && known.Files.size() < kMaxFiles) {
    std::istringstream fields(line);
    FileIdentity id;
    if (fields >> id.Device >> id.Inode >> id.Size >> id.ModifiedNs >> id.ChangedNs) known.Files.insert(id);
  }
  return known;
}

bool IsKnownClean(const KnownClean& known, const std::string& hostPath) {
  FileIdentity id;
  return identityOf(hostPath, id) && known.Files.count(id) != 0;
}

void RememberClean(KnownClean& known, const std::string& hostPath) {
  FileIdentity id;
  // insert gives false for an identity already held, so a run that adds nothing leaves Changed
  // unset and the file is not rewritten.
  if (identityOf(hostPath, id) && known.Files.size() < kMaxFiles && known.Files.insert(id).second) known.Changed = true;
}

void SaveKnownClean(const KnownClean& known) {
  if (!known.Changed || known.Path.empty()) return;
  std::error_code error;
  const std::filesystem::path dir = std::filesystem::path(known.Path).parent_path();
  std::filesystem::create_directories(dir, error);
  // The process number keeps two runs from writing the same temporary file, and the rename swaps
  // the list in whole, so a reader never meets half of one.
  const std::string temporary = known.Path + "." + std::to_string(getpid());
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << kHeader << "\n" << known.Fingerprint << "\n";
    for (const FileIdentity& id : known.Files)
      out << id.Device << " " << id.Inode << " " << id.Size << " " << id.ModifiedNs << " " << id.ChangedNs << "\n";
    if (!out.flush()) {
      std::remove(temporary.c_str());
      return;
    }
  }
  if (std::rename(temporary.c_str(), known.Path.c_str()) != 0) std::remove(temporary.c_str());
}
