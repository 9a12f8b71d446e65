/*
 * Searches one host directory for entries whose DOS names match a wildcard pattern, and reads
 * single file times. A search splits the path, has DosToHost resolve the directory part, then
 * tests each entry's DOS name before its type and attributes. Nothing is kept between calls.
 */
#include "dos/find.h"

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <limits>

#include "dos/dostime.h"
#include "dos/paths.h"
#include "screen/text.h"

namespace {

// Greedy match without recursion: on a mismatch only the latest "*" is retried, taking one more
// character. With "*AB" against "AAB" the first try fails at the second A, so the star takes one A
// and the rest matches.
bool globMatch(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0, starAt = std::string_view::npos, resumeAt = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starAt = p++;
      resumeAt = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || UpperCaseNationalChar(pattern[p]) == UpperCaseNationalChar(name[n]))) {
      ++p;
      ++n;
    } else if (starAt != std::string_view::npos) {
      p = starAt + 1;
      n = ++resumeAt;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

uint32_t dosTimeOf(time_t when) {
  tm local{};
  localtime_r(&when, &local);
  return PackDosDateTime(
      DosDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec});
}

uint8_t attributesOf(const std::string& name, const struct stat& info) {
  uint8_t attributes = S_ISDIR(info.st_mode) ? kAttrDirectory : kAttrArchive;
  if (!name.empty() && name[0] == '.') attributes |= kAttrHidden;
  // Read-only means that nobody has a write bit: 0444 is, 0644 is not, whoever runs the program.
  if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) attributes |= kAttrReadOnly;
  return attributes;
}

// Entries with these attributes are only found when the search asks for them.
constexpr uint8_t kSearchOnly = kAttrHidden | kAttrSystem | kAttrDirectory;

// Read-only and archive bits never exclude an entry. A hidden file (0x22) with 0x01 asked leaves
// 0x02, so it is skipped.
bool wanted(uint8_t found, uint8_t asked) { return (found & kSearchOnly & ~asked) == 0; }

bool foundFile(const std::string& hostDir, const std::string& hostName, uint8_t asked, FoundFile& file) {
  struct stat info {};
  const std::string host = hostDir == "/" ? "/" + hostName : hostDir + "/" + hostName;
  // stat follows symbolic links, so a link counts as its target and a dangling one is dropped.
  if (stat(host.c_str(), &info) != 0 || !(S_ISREG(info.st_mode) || S_ISDIR(info.st_mode))) return false;
  file.Attributes = attributesOf(hostName, info);
  if (!wanted(file.Attributes, asked)) return false;
  // Clamped before the cast, which would otherwise wrap: 5 GiB would show as 1 GiB.
  file.Size = static_cast<uint32_t>(std::min<off_t>(info.st_size, std::numeric_limits<uint32_t>::max()));
  file.DateTime = dosTimeOf(info.st_mtime);
  return true;
}

std::string dosNameOf(const std::string& hostDir, const std::string& hostName) {
  const std::string dos = HostToDos(hostDir == "/" ? "/" + hostName : hostDir + "/" + hostName);
  return dos.substr(dos.find_last_of('\\') + 1);
}

}  // namespace

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  if (globMatch(pattern, name)) return true;
  // "README.*" also finds "README", by matching again without the last two characters.
  const bool anyExtension = pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*";
  return anyExtension && name.find('.') == std::string_view::npos &&
         globMatch(pattern.substr(0, pattern.size() - 2), name);
}

std::vector<FoundFile> FindFiles(std::string_view dosPattern, uint8_t attributes) {
  const size_t split = dosPattern.find_last_of("\\/:");
  const std::string_view dirPart = split == std::string_view::npos ? "" : dosPattern.substr(0, split + 1);
  const std::string_view pattern = dosPattern.substr(dirPart.size());
  std::vector<FoundFile> found;
  std::string hostDir;
  // The added "." turns "C:" into that drive's current directory, and an empty part into the
  // current one. A path ending in a separator has no pattern and finds nothing.
  if (pattern.empty() || !DosToHost(std::string(dirPart) + ".", hostDir)) return found;
  DIR* dir = opendir(hostDir.c_str());
  if (!dir) return found;
  while (const dirent* entry = readdir(dir)) {
    const std::string hostName = entry->d_name;
    if (hostName == "." || hostName == "..") continue;
    FoundFile file;
    file.Name = dosNameOf(hostDir, hostName);
    if (WildcardMatch(pattern, file.Name) && foundFile(hostDir, hostName, attributes, file)) found.push_back(file);
  }
  closedir(dir);
  std::sort(found.begin(), found.end(), [](const FoundFile& a, const FoundFile& b) { return a.Name < b.Name; });
  return found;
}

bool FileDosTime(std::string_view dosPath, uint32_t& packed) {
  std::string host;
  struct stat info {};
  if (!DosToHost(dosPath, host) || stat(host.c_str(), &info) != 0) return false;
  packed = dosTimeOf(info.st_mtime);
  return true;
}

// Wildcards and directories count too.
bool FileExists(std::string_view path) { return !FindFiles(path, kAnyAttributes).empty(); }
