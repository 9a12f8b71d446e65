/*
 * Keeps file stamps between runs in a text cache, tied to a fingerprint of the settings and
 * signature databases. Loading fills a KnownClean only when the header and fingerprint lines both
 * match; lookups and additions then stamp the path afresh and work on that set in memory. An
 * addition sets Changed, and saving does nothing without it, so a caller loads first, asks and
 * remembers, and saves last.
 */
#include "outside/engine/knownclean.h"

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

// Only absolute paths are accepted, so the cache cannot land under the current directory, and a
// HOME of just "/" is refused too. With neither variable usable the empty result makes loading
// return an empty list and saving do nothing.
std::string cacheFile() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/zorvalink/memory-clean";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/' && home[1] != 0) return std::string(home) + "/.cache/zorvalink/memory-clean";
  return {};
}

// A regular file's stamp; one that does not exist, or is no regular file,
// is never known.
bool regularFileStamp(const std::string& path, FileStamp& stamp) {
  std::error_code error;
  // The error_code overload answers false for a missing or unreachable path instead of throwing.
  // The file can still vanish before it is stamped, which is why Exists decides the result.
  if (!std::filesystem::is_regular_file(path, error)) return false;
  stamp = HostFileStamp(path);
  return stamp.Exists;
}

// The databases by name, size and time, and the daemon's address and the
// databases it answers with: any update of a database, ours or the daemon's,
// gives another fingerprint.
std::string fingerprintOf(const EngineSettings& settings, const DaemonVersion& daemon) {
  std::string print = "clamd=" + settings.Clamd;
  if (!daemon.Engine.empty())
    print += ";daemon=" + daemon.Engine + "/" + daemon.DatabaseVersion + "/" + std::to_string(daemon.DatabaseDate);
  auto add = [&](const std::string& path) {
    std::error_code error;
    std::vector<std::string> files;
    if (std::filesystem::is_directory(path, error)) {
      for (const auto& entry : std::filesystem::directory_iterator(path, error)) files.push_back(entry.path());
    } else {
      files.push_back(path);
    }
    // A directory is listed in no fixed order. Without sorting, unchanged databases could give
    // another fingerprint and the list would be dropped.
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
      FileStamp stamp;
      if (regularFileStamp(file, stamp))
        print += ";" + file + "," + std::to_string(stamp.Size) + "," + std::to_string(stamp.ModifiedNs);
    }
  };
  for (const std::string& db : settings.Databases) add(db);
  for (const std::string& db : settings.ExtraDatabases) add(db);
  return print;
}

}  // namespace

KnownClean LoadKnownClean(const EngineSettings& settings, const DaemonVersion& daemon) {
  KnownClean known;
  known.Path = cacheFile();
  known.Fingerprint = fingerprintOf(settings, daemon);
  // Path and Fingerprint are filled in before any early return, so a first run or a mismatch still
  // yields a list that can be saved under the current fingerprint.
  if (known.Path.empty()) return known;
  std::ifstream in(known.Path);
  std::string header, fingerprint, line;
  if (!std::getline(in, header) || header != kHeader || !std::getline(in, fingerprint) ||
      fingerprint != known.Fingerprint)
    return known;
  while (std::getline(in, line) && known.Files.size() < kMaxFiles) {
    std::istringstream fields(line);
    FileStamp stamp;
    stamp.Exists = true;
    // A line with fewer than five leading numbers is skipped and the rest still load. Exists is
    // not stored, so it is set by hand above.
    if (fields >> stamp.Device >> stamp.Inode >> stamp.Size >> stamp.ModifiedNs >> stamp.ChangedNs)
      known.Files.insert(stamp);
  }
  return known;
}

bool IsKnownClean(const KnownClean& known, const std::string& hostPath) {
  FileStamp stamp;
  return regularFileStamp(hostPath, stamp) && known.Files.count(stamp) != 0;
}

void RememberClean(KnownClean& known, const std::string& hostPath) {
  FileStamp stamp;
  // Inserting a stamp already present leaves Changed alone, so a run that meets nothing new does
  // not rewrite the file.
  if (regularFileStamp(hostPath, stamp) && known.Files.size() < kMaxFiles && known.Files.insert(stamp).second)
    known.Changed = true;
}

void SaveKnownClean(const KnownClean& known) {
  if (!known.Changed || known.Path.empty()) return;
  std::error_code error;
  const std::filesystem::path dir = std::filesystem::path(known.Path).parent_path();
  std::filesystem::create_directories(dir, error);
  // The temporary file sits beside the real one so that the rename replaces it in one step, and a
  // reader sees the old list or the new one, not half of it. The process id keeps two running
  // programs from writing to the same temporary file.
  const std::string temporary = known.Path + "." + std::to_string(getpid());
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << kHeader << "\n" << known.Fingerprint << "\n";
    for (const FileStamp& stamp : known.Files)
      out << stamp.Device << " " << stamp.Inode << " " << stamp.Size << " " << stamp.ModifiedNs << " "
          << stamp.ChangedNs << "\n";
    // Flushing first brings out a failed open or a full disk while the old list is still in place.
    if (!out.flush()) {
      std::remove(temporary.c_str());
      return;
    }
  }
  if (std::rename(temporary.c_str(), known.Path.c_str()) != 0) std::remove(temporary.c_str());
}
