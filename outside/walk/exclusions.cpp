/*
 * Turns the list's text into entries and compares walked paths with them. Loading finds the list,
 * reads it whole and parses it line by line; each path is brought to the walk's own spelling at
 * that point, so that matching can compare directories as plain strings. A path to be tested is
 * split at its last separator and tried against the entries in turn, the first match deciding. An
 * entry without a last name stands for a directory and is tested only by the directory check.
 */
#include "outside/walk/exclusions.h"

#include <fnmatch.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "dos/files.h"
#include "dos/find.h"
#include "dos/paths.h"
#include "dos/textfile.h"
#include "outside/walk/targets.h"
#include "screen/text.h"

namespace {

bool hasWildcard(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

bool isControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7F'; }

std::string_view trimmed(std::string_view line) {
  const size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  return line.substr(start, line.find_last_not_of(" \t") - start + 1);
}

// The path a link or "." and ".." stand for, so that the line compares with
// the canonical paths the walk gives; as written when it does not exist.
std::string canonicalHost(const std::string& path) {
  // Given a null buffer, realpath allocates the result itself, so it is freed once copied.
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return AbsoluteHostPath(path);
  std::string canonical = resolved;
  free(resolved);
  return canonical;
}

// A DOS directory as the walk names it: through the drive map and back, so
// that "c:\tools\..\dos" and "C:\DOS" are one.
std::string canonicalDos(const std::string& dir) {
  std::string host;
  if (DosToHost(dir, host)) {
    const std::string dos = HostToDos(host);
    if (!dos.empty()) return dos;
  }
  // Reached when no drive holds the directory or its host path has no DOS name: the entry then
  // keeps the list's spelling, in capitals.
  return UpperCaseNational(dir);
}

std::string withFinalSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

// Splits a path at its last separator: the directory keeps the separator.
void splitLast(std::string_view path, char separator, std::string& dir, std::string& name) {
  // Without a separator npos + 1 wraps to 0, so the directory is empty and the name is the whole
  // text. "/srv/mirror" gives "/srv/" and "mirror".
  const size_t at = path.find_last_of(separator);
  dir = std::string(path.substr(0, at + 1));
  name = std::string(path.substr(at + 1));
}

bool hostEntry(std::string_view line, ExclusionEntry& entry, std::string& why) {
  entry.Form = ExclusionForm::HostPath;
  std::string dir, name;
  splitLast(line, '/', dir, name);
  if (hasWildcard(dir)) {
    why = "wildcards may stand only in the last name";
    return false;
  }
  if (name.empty()) {  // a directory by its final "/"
    entry.Directory = withFinalSlash(canonicalHost(dir));
    return true;
  }
  if (!hasWildcard(name)) splitLast(canonicalHost(std::string(line)), '/', dir, name);
  else dir = withFinalSlash(canonicalHost(dir));
  entry.Directory = withFinalSlash(dir);
  entry.Name = name;
  return true;
}

// The caller has already checked for a letter and a colon, so the path has at least two
// characters.
bool dosEntry(std::string_view line, ExclusionEntry& entry, std::string& why) {
  entry.Form = ExclusionForm::DosPath;
  std::string path = UpperCaseNational(line);
  for (char& c : path)
    if (c == '/') c = '\\';
  // "C:" becomes "C:\", the whole drive, which also makes path[2] below readable. "C:TOOLS" has a
  // "T" there and is refused, since it would depend on a current directory.
  if (path.size() == 2) path += '\\';
  if (path[2] != '\\') {
    why = "a DOS path starts at its drive's root (C:\\...)";
    return false;
  }
  std::string dir, name;
  splitLast(path, '\\', dir, name);
  if (hasWildcard(dir)) {
    why = "wildcards may stand only in the last name";
    return false;
  }
  // The root keeps its "\"; any other directory loses it on the way through the drive map.
  const std::string plainDir = dir.size() > 3 ? dir.substr(0, dir.size() - 1) : dir;
  // "C:\TOOLS\KNOWN.EXE" reaches the drive map as "C:\TOOLS" and gets its "\" back here. The name
  // does not pass through the map; it is the line's own, in capitals.
  entry.Directory = WithFinalBackslash(canonicalDos(plainDir));
  entry.Name = name;
  return true;
}

// Three outcomes: false with a reason for a line that is refused, true with isEntry false for a
// blank line or comment, and true with isEntry set when `entry` is filled. The length is checked
// on the raw line, so blanks around the entry and comments count towards it.
bool parseLine(std::string_view raw, ExclusionEntry& entry, bool& isEntry, std::string& why) {
  isEntry = false;
  if (raw.size() > kMaxExclusionLineBytes) {
    why = "it is longer than 4,096 bytes";
    return false;
  }
  const std::string_view line = trimmed(raw);
  // Comments leave before the control character check, so they may hold tabs. Inside an entry a
  // tab is refused; around it, trimming has removed it.
  if (line.empty() || line.front() == '#') return true;
  for (char c : line) {
    if (isControl(c)) {
      why = "it holds a control character";
      return false;
    }
  }
  isEntry = true;
  if (line.front() == '/') return hostEntry(line, entry, why);
  const bool drive = line.size() >= 2 && line[1] == ':' && std::isalpha(static_cast<unsigned char>(line[0]));
  if (drive) return dosEntry(line, entry, why);
  // A relative path such as "TOOLS\X.EXE" is refused here; taken as a name alone it could never
  // match, because names hold no separator.
  if (line.find_first_of("\\/:") != std::string_view::npos) {
    why = "a path names its drive (C:\\...) or starts at the host's root (/...)";
    return false;
  }
  entry.Form = ExclusionForm::Name;
  entry.Name = UpperCaseNational(line);
  return true;
}

// A file or a directory named as a whole: `dir` with its final separator
// (the DOS one in capitals), then `name`.
bool matches(const ExclusionEntry& entry, const std::string& dosDir, const std::string& dosName,
             const std::string& hostDir, const std::string& hostName) {
  // Entries for a whole directory have no name and are left to IsExcludedDirectory. A path ending
  // in its separator, such as a root, has no last name to compare.
  if (entry.Name.empty() || dosName.empty() || hostName.empty()) return false;
  switch (entry.Form) {
    case ExclusionForm::Name:
      return WildcardMatch(entry.Name, dosName);
    case ExclusionForm::DosPath:
      return dosDir == entry.Directory && WildcardMatch(entry.Name, dosName);
    case ExclusionForm::HostPath:
      return hostDir == entry.Directory && fnmatch(entry.Name.c_str(), hostName.c_str(), 0) == 0;
  }
  return false;
}

bool matchesPath(const ExclusionList& list, const std::string& hostPath, const std::string& dosPath) {
  std::string dosDir, dosName, hostDir, hostName;
  splitLast(dosPath, '\\', dosDir, dosName);
  splitLast(hostPath, '/', hostDir, hostName);
  dosDir = UpperCaseNational(dosDir);
  for (const ExclusionEntry& entry : list.Entries)
    if (matches(entry, dosDir, dosName, hostDir, hostName)) return true;
  return false;
}

// The result completes the sentence "The exclusion list ... ", so each text starts with its verb.
// Failures to open or read without a wording of their own fall through to the system's error text.
std::string whyUnreadable(const HostFileRead& read) {
  switch (read.Result) {
    case HostFileResult::Read:
      return {};
    case HostFileResult::Missing:
      return "cannot be found";
    case HostFileResult::NotRegular:
      return "is not a plain file";
    case HostFileResult::TooLarge:
      return "is larger than 1 MB";
    case HostFileResult::CannotOpen:
      if (read.Error == ELOOP) return "is a symbolic link, which is never followed";
      break;
    case HostFileResult::CannotRead:
      break;
  }
  return std::string("cannot be read: ") + std::strerror(read.Error);
}

// lstat looks at the name itself, so even a dangling link counts as present and ends the search
// there, instead of letting a list in another place be used unnoticed.
bool present(const std::string& hostPath) {
  struct stat info {};
  return lstat(hostPath.c_str(), &info) == 0;
}

// Where the list is, "" when there is none; false when the setting names
// a place no drive holds.
bool findList(const std::string& reportDos, std::string& hostPath, std::string& problem) {
  hostPath.clear();
  // A variable set to nothing counts as unset. A path it names is not tested for presence here, so
  // a missing file fails later in the read, whereas a missing default list just means no
  // exclusions.
  if (const char* named = std::getenv(kExclusionVariable); named != nullptr && *named != '\0') {
    if (named[0] == '/') {
      hostPath = named;
      return true;
    }
    if (DosToHost(named, hostPath)) return true;
    problem = std::string("The exclusion list ") + named + " named by " + kExclusionVariable + " is on no drive.";
    return false;
  }
  std::string report;
  // A report path on no drive is no error here; the search goes on in the current directory.
  if (!reportDos.empty() && DosToHost(reportDos, report)) {
    const std::string beside = HostPathOfNameIn(HostDirectoryOf(report), kExclusionListName);
    if (present(beside)) {
      hostPath = beside;
      return true;
    }
  }
  const std::string here = HostPathOfNameIn(AbsoluteHostPath("."), kExclusionListName);
  if (present(here)) hostPath = here;
  return true;
}

}  // namespace

bool ParseExclusionList(std::string_view text, std::vector<ExclusionEntry>& entries, std::string& problem) {
  entries.clear();
  // Ctrl-Z ends a DOS text; lines are split by hand, as a host path may be
  // longer than a DOS text line.
  text = text.substr(0, text.find(kTextEnd));
  size_t number = 0;
  // A final line without a newline is still parsed, and a newline at the very end starts no extra
  // line.
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    start = end + 1;
    // Blank lines and comments are counted too, so the number in a message is the one an editor
    // shows.
    ++number;
    ExclusionEntry entry;
    bool isEntry = false;
    std::string why;
    if (!parseLine(line, entry, isEntry, why)) {
      problem = "line " + std::to_string(number) + ": " + why;
      entries.clear();
      return false;
    }
    if (isEntry) entries.push_back(std::move(entry));
  }
  return true;
}

bool LoadExclusionList(const std::string& reportDos, ExclusionList& list, std::string& problem) {
  list = {};
  std::string hostPath;
  if (!findList(reportDos, hostPath, problem)) return false;
  if (hostPath.empty()) return true;
  const std::string shown = ShownPath(hostPath);
  std::string text, why;
  const HostFileRead read = ReadHostFile(hostPath, kMaxExclusionFileBytes, text);
  if (read.Result != HostFileResult::Read) {
    problem = "The exclusion list " + shown + " " + whyUnreadable(read) + ".";
    return false;
  }
  if (!ParseExclusionList(text, list.Entries, why)) {
    problem = "The exclusion list " + shown + " cannot be used: " + why + ".";
    return false;
  }
  // Set only once every line has parsed; after a failure the list has neither a path nor entries.
  list.Shown = shown;
  return true;
}

bool IsExcludedFile(const ExclusionList& list, const std::string& hostPath, const std::string& dosPath) {
  return matchesPath(list, hostPath, dosPath);
}

// Both sides carry a final separator, so "C:\ARCHIVE" equals the entry "C:\ARCHIVE\" but
// "C:\ARCHIVE2" does not. "C:\ARCHIVE\OLD" does not match either: the tree is left out only if the
// walk asks about each directory before entering it. Entries with a last name are tried
// afterwards, as for a file.
bool IsExcludedDirectory(const ExclusionList& list, const std::string& hostDir, const std::string& dosDir) {
  const std::string dosWhole = WithFinalBackslash(UpperCaseNational(dosDir));
  const std::string hostWhole = withFinalSlash(hostDir);
  for (const ExclusionEntry& entry : list.Entries) {
    if (!entry.Name.empty()) continue;
    if (entry.Form == ExclusionForm::DosPath && entry.Directory == dosWhole) return true;
    if (entry.Form == ExclusionForm::HostPath && entry.Directory == hostWhole) return true;
  }
  return matchesPath(list, hostDir, dosDir);
}

// Expects a loaded list: without one Shown is empty and the text would start with the comma.
std::string DescribeExclusions(const ExclusionList& list) {
  const size_t count = list.Entries.size();
  return list.Shown + ", " + std::to_string(count) + (count == 1 ? " entry" : " entries");
}
