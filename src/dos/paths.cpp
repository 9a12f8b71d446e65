#include "dos/paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "dos/drives.h"
#include "screen/cp437.h"
#include "screen/text.h"

namespace {

bool isSeparator(char ch) { return ch == '\\' || ch == '/'; }

std::vector<std::string> splitNames(std::string_view path, bool (*separator)(char)) {
  std::vector<std::string> names;
  std::string name;
  for (char ch : path) {
    if (separator(ch)) {
      if (!name.empty()) names.push_back(name);
      name.clear();
    } else {
      name.push_back(ch);
    }
  }
  if (!name.empty()) names.push_back(name);
  return names;
}

bool isSlash(char ch) { return ch == '/'; }

std::string joinHost(std::string_view root, const std::vector<std::string>& names) {
  std::string path(root);
  for (const std::string& name : names) {
    if (path.empty() || path.back() != '/') path.push_back('/');
    path += name;
  }
  return path;
}

std::string cp437ToUtf8(std::string_view text) {
  std::string out;
  for (char ch : text) {
    const auto code = static_cast<uint8_t>(ch);
    if (code < 0x80) out.push_back(ch);
    else out += Cp437Glyph(code);
  }
  return out;
}

// Decodes one UTF-8 character at `at`, strictly: an overlong or broken
// sequence is no character, gives U+FFFD and stands for one byte.
char32_t nextCodePoint(std::string_view text, size_t& at) {
  const Utf8Char next = DecodeUtf8(text.substr(at));
  if (next.Length == 0 || next.Partial) {
    ++at;
    return 0xFFFD;
  }
  at += next.Length;
  return next.CodePoint;
}

// Characters the PC set lacks become "?"; `whole` tells whether there were
// none.
std::string utf8ToCp437(std::string_view text, bool& whole) {
  std::string out;
  whole = true;
  for (size_t at = 0; at < text.size();) {
    const int code = Cp437FromUnicode(nextCodePoint(text, at));
    whole = whole && code >= 0;
    out.push_back(code < 0 ? '?' : static_cast<char>(code));
  }
  return out;
}

std::string utf8ToCp437(std::string_view text) {
  bool whole = true;
  return utf8ToCp437(text, whole);
}


bool exists(const std::string& hostPath) {
  struct stat info {};
  return lstat(hostPath.c_str(), &info) == 0;
}

// The form names share when they differ only in case, as a DOS user types
// them: a name the PC set can write folds its national letters too (café
// and CAFÉ are one name), by the one upper-case rule; a name with a letter
// the PC set lacks folds its ASCII letters only, so that two such names
// never meet in "?".
std::string foldedCase(std::string_view name) {
  std::string pc;
  for (size_t at = 0; at < name.size();) {
    const int code = Cp437FromUnicode(nextCodePoint(name, at));
    if (code < 0) {
      std::string folded = "U";
      for (char ch : name) folded += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      return folded;
    }
    pc.push_back(static_cast<char>(code));
  }
  std::string folded(1, 'P');
  folded += UpperCaseNational(pc);
  return folded;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) { return foldedCase(a) == foldedCase(b); }

// Of the names of a directory that are alike without regard to case, the
// first in byte order, under their common folded form.
using CaseBlindNames = std::unordered_map<std::string, std::string>;

// A directory is known by its device and inode, not its path: along PATH
// /bin and /usr/bin are often one directory.
using DirectoryId = std::pair<uint64_t, uint64_t>;

struct KeptDirectory {
  bool Listed = false;  // it could be read, so its names are all there are
  std::unordered_set<std::string> Names;
  CaseBlindNames Folded;
};

struct DirectoryListings {
  bool Keeping = false;
  std::map<DirectoryId, KeptDirectory> Kept;
  std::unordered_map<std::string, const KeptDirectory*> ByPath;  // null: no such directory
  long Read = 0;
};

DirectoryListings gListings;

KeptDirectory listDirectory(const std::string& hostDir) {
  KeptDirectory kept;
  ++gListings.Read;
  if (DIR* dir = opendir(hostDir.c_str())) {
    kept.Listed = true;
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      kept.Names.insert(name);
      auto [at, added] = kept.Folded.try_emplace(foldedCase(name), name);
      if (!added && name < at->second) at->second = name;
    }
    closedir(dir);
  }
  return kept;
}

const KeptDirectory* keptDirectory(const std::string& hostDir) {
  const auto known = gListings.ByPath.find(hostDir);
  if (known != gListings.ByPath.end()) return known->second;
  const KeptDirectory* kept = nullptr;
  struct stat info {};
  if (stat(hostDir.c_str(), &info) == 0) {
    const DirectoryId id{info.st_dev, info.st_ino};
    auto at = gListings.Kept.find(id);
    if (at == gListings.Kept.end()) at = gListings.Kept.emplace(id, listDirectory(hostDir)).first;
    kept = &at->second;
  }
  gListings.ByPath.emplace(hostDir, kept);
  return kept;
}

std::string firstCaseBlindMatch(const std::string& hostDir, const std::string& name) {
  std::string first;
  ++gListings.Read;
  if (DIR* dir = opendir(hostDir.c_str())) {
    while (const dirent* entry = readdir(dir))
      if (sameIgnoringCase(entry->d_name, name) && (first.empty() || entry->d_name < first)) first = entry->d_name;
    closedir(dir);
  }
  return first;
}

// An exact match first; else the first of the names that match without
// regard to case, in byte order, so the choice never depends on the
// directory's order. A kept listing answers both without asking the host;
// in a directory that cannot be listed only the exact name can be found.
std::string lookUpName(const std::string& hostDir, const std::string& name) {
  if (gListings.Keeping) {
    const KeptDirectory* kept = keptDirectory(hostDir);
    if (!kept || !kept->Listed || kept->Names.count(name)) return name;
    const auto match = kept->Folded.find(foldedCase(name));
    return match == kept->Folded.end() ? name : match->second;
  }
  if (exists(joinHost(hostDir, {name}))) return name;
  const std::string first = firstCaseBlindMatch(hostDir, name);
  return first.empty() ? name : first;
}

std::string hostCurrentDirectory() {
  std::vector<char> buffer(4096);
  while (!getcwd(buffer.data(), buffer.size())) {
    if (errno != ERANGE) return "/";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

// The names below the drive's root where the host's current directory
// stands, when that directory is on this drive.
std::vector<std::string> currentNamesOn(char drive) {
  std::string rest;
  if (DriveHolding(hostCurrentDirectory(), rest) != drive) return {};
  return splitNames(rest, isSlash);
}

char currentDrive() {
  std::string rest;
  const char drive = DriveHolding(hostCurrentDirectory(), rest);
  return drive ? drive : FirstMappedDrive();
}

}  // namespace

void KeepDirectoryListings() { gListings.Keeping = true; }

void ForgetDirectoryListings() {
  gListings.Keeping = false;
  gListings.Kept.clear();
  gListings.ByPath.clear();
}

long DirectoryListingsRead() { return gListings.Read; }

void ResetDirectoryListings() { gListings = DirectoryListings{}; }

std::string HostPathOfNameIn(const std::string& hostDir, std::string_view dosName) {
  return joinHost(hostDir, {lookUpName(hostDir, cp437ToUtf8(dosName))});
}

bool DosToHost(std::string_view dosPath, std::string& hostPath) {
  if (dosPath.find('\0') != std::string_view::npos) return false;
  char drive = currentDrive();
  if (dosPath.size() >= 2 && dosPath[1] == ':') {
    drive = UpperCaseNationalChar(dosPath[0]);
    dosPath.remove_prefix(2);
  }
  const DriveMapping& mapping = MappingOf(drive);
  if (!mapping.Mapped) return false;
  std::vector<std::string> names;
  if (dosPath.empty() || !isSeparator(dosPath[0])) names = currentNamesOn(drive);
  for (const std::string& name : splitNames(dosPath, isSeparator)) {
    if (name == ".") continue;
    if (name == "..") {
      if (!names.empty()) names.pop_back();
      continue;
    }
    names.push_back(lookUpName(joinHost(mapping.Root, names), cp437ToUtf8(name)));
  }
  hostPath = joinHost(mapping.Root, names);
  return true;
}

std::string HostDirectoryOf(const std::string& hostPath) {
  const size_t slash = hostPath.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : hostPath.substr(0, slash);
}

std::string HostPathIn(const std::string& hostDir, std::string_view name) {
  return (hostDir == "/" ? std::string("/") : hostDir + "/") + std::string(name);
}

std::string AbsoluteHostPath(std::string_view hostPath) {
  const std::string full = !hostPath.empty() && hostPath[0] == '/' ? std::string(hostPath)
                                                                   : hostCurrentDirectory() + "/" + std::string(hostPath);
  std::vector<std::string> names;
  for (const std::string& name : splitNames(full, isSlash)) {
    if (name == ".") continue;
    if (name == "..") {
      if (!names.empty()) names.pop_back();
      continue;
    }
    names.push_back(name);
  }
  return joinHost("/", names);
}

std::string DosNameOf(std::string_view hostName) { return UpperCaseNational(utf8ToCp437(hostName)); }

bool ExactDosNameOf(std::string_view hostName, std::string& dosName) {
  bool whole = true;
  dosName = UpperCaseNational(utf8ToCp437(hostName, whole));
  return whole;
}

std::string PcTextOf(std::string_view hostText) { return utf8ToCp437(hostText); }

std::string HostPathText(std::string_view hostPath) { return utf8ToCp437(PrintableText(hostPath)); }

bool HasPcForm(std::string_view hostName) {
  bool whole = true;
  utf8ToCp437(hostName, whole);
  return whole;
}

std::string ShownHostPath(std::string_view dosPath) {
  std::string host;
  return DosToHost(dosPath, host) ? PcTextOf(host) : std::string();
}

std::string HostToDos(std::string_view hostPath) {
  std::string rest;
  const char drive = DriveHolding(AbsoluteHostPath(hostPath), rest);
  if (!drive) return {};
  std::string dos = std::string(1, drive) + ":";
  for (const std::string& name : splitNames(rest, isSlash)) dos.append("\\").append(DosNameOf(name));
  return dos.size() == 2 ? dos + "\\" : dos;
}

std::string DosCurrentDirectory() {
  const std::string dos = HostToDos(hostCurrentDirectory());
  if (!dos.empty()) return dos;
  const char first = FirstMappedDrive();
  return first ? std::string(1, first) + ":\\" : std::string();
}

bool CurrentDirectoryMapped(std::string& hostDir) {
  hostDir = hostCurrentDirectory();
  std::string rest;
  return DriveHolding(hostDir, rest) != 0;
}

std::string DriveOf(std::string_view path) {
  if (path.size() < 2 || path[1] != ':') return {};
  return std::string(1, UpperCaseNationalChar(path[0]));
}

std::string DirectoryOf(std::string_view path) {
  if (path.size() >= 2 && path[1] == ':') path.remove_prefix(2);
  const size_t last = path.find_last_of('\\');
  if (last == std::string_view::npos) return {};
  if (last == 0) return "\\";
  return std::string(path.substr(0, last));
}

std::string WithFinalBackslash(std::string dir) {
  if (dir.empty() || dir.back() != '\\') dir += '\\';
  return dir;
}
