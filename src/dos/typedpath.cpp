/*
 * Turns a typed path into its DOS form, or into lines that tell the user why it has none. A path
 * taken as a host path is walked name by name from its starting directory, matched to the drive
 * that holds the result, and the names below that drive's directory are then converted one at a
 * time. Other input only has its slashes turned into backslashes. A refusal comes back with Stored
 * false and its lines of explanation. The length check comes last and covers both kinds of path.
 */
#include "dos/typedpath.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "dos/drives.h"
#include "dos/environment.h"
#include "dos/paths.h"

namespace {

bool startsWithDrive(std::string_view text) {
  // The cast matters: std::isalpha is undefined for a negative char, which a typed PC character
  // above 127 can be.
  return text.size() >= 2 && text[1] == ':' && std::isalpha(static_cast<unsigned char>(text[0]));
}

bool namesHome(std::string_view text) { return text == "~" || text.starts_with("~/"); }

std::vector<std::string_view> typedNames(std::string_view text) {
  std::vector<std::string_view> names;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find('/', start), text.size());
    // Empty names are dropped, so "/a//b/" gives "a" and "b", and callers need not strip a leading
    // slash.
    if (end > start) names.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

// Where a typed host path starts from, as the host names it: "" when it
// cannot (no home directory to stand for "~").
std::string startingDirectory(std::string_view& typed) {
  if (typed.starts_with("/")) return "/";
  if (!namesHome(typed)) return AbsoluteHostPath(".");
  // Only the "~" is taken off the caller's view: "~/x" leaves "/x", which is then walked from the
  // home directory.
  typed.remove_prefix(1);
  const std::string home = EnvironmentValue("HOME");
  return home.starts_with("/") ? AbsoluteHostPath(home) : std::string();
}

// The host path the typed names reach from `dir`. The names the user typed
// are in PC characters and in capitals, so each is looked up without regard
// to case, as the names of a DOS path are.
std::string hostPathFrom(std::string dir, std::string_view typed) {
  for (std::string_view name : typedNames(typed)) {
    if (name == ".") continue;
    if (name == "..") dir = HostDirectoryOf(dir);
    else dir = HostPathOfNameIn(dir, name);
  }
  return dir;
}

bool isDirectory(const std::string& hostPath) {
  struct stat info {};
  return stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

TypedPathForm refused(std::vector<std::string> problem) { return {false, {}, std::move(problem)}; }

TypedPathForm noDriveHolds(const std::string& hostPath) {
  // A drive stands for a directory, so for a file, or a path that does not exist, the directory
  // above it is offered.
  const std::string folder = isDirectory(hostPath) ? hostPath : HostDirectoryOf(hostPath);
  std::vector<std::string> problem{
      "No drive holds " + PcTextOf(hostPath) + ".",
      std::string("The drive map, ") + kDriveMapVariable + ", has " + PcTextOf(DriveMapText()) + ".",
  };
  const char letter = FreeDriveLetter();
  if (!letter) {
    problem.push_back("Every letter is taken: point one of them at this folder,");
    problem.push_back("then start Zorvalink again.");
    return refused(problem);
  }
  problem.push_back("To add a drive for it, quit and start Zorvalink again with");
  // The present entries are repeated in front of the new one, because setting the variable
  // replaces its whole value.
  problem.push_back(std::string(kDriveMapVariable) + "='" + PcTextOf(DriveMapEntries()) + ";" + letter + "=" +
                    PcTextOf(folder) + "'");
  return refused(problem);
}

// Each name below the drive's directory in its DOS form; false, with the
// reason, for a name that no DOS path can hold.
bool dosNamesOf(std::string_view rest, std::string& dos, std::vector<std::string>& problem) {
  for (std::string_view name : typedNames(rest)) {
    std::string dosName;
    if (!ExactDosNameOf(name, dosName)) {
      problem = {"The name \"" + PcTextOf(name) + "\" has a letter the PC character set lacks,",
                 "and a DOS path holds PC characters only. Rename it, or make it",
                 std::string("(or a folder in it) a drive of its own (") + kDriveMapVariable + ")."};
      return false;
    }
    // A backslash is an ordinary character in a host name, but here it would split the name in
    // two.
    if (dosName.find('\\') != std::string::npos) {
      problem = {"The name \"" + dosName + "\" holds a \"\\\",",
                 "which a DOS path takes for the line between two names."};
      return false;
    }
    // The root already ends in a backslash: "C:\" and "WORK" give "C:\WORK", and a further name
    // gets a separator first. `dos` must not be empty, since back() is read.
    dos += (dos.back() == '\\' ? "" : "\\") + dosName;
  }
  return true;
}

TypedPathForm hostPathForm(std::string_view typed) {
  const std::string start = startingDirectory(typed);
  if (start.empty()) return refused({"\"~\" stands for your home directory, but HOME names none."});
  const std::string hostPath = hostPathFrom(start, typed);
  std::string rest;
  const char drive = DriveHolding(hostPath, rest);
  if (!drive) return noDriveHolds(hostPath);
  std::string dos = std::string(1, drive) + ":\\";
  std::vector<std::string> problem;
  if (!dosNamesOf(rest, dos, problem)) return refused(problem);
  return {true, dos, {}};
}

}  // namespace

bool IsTypedHostPath(std::string_view typed) {
  // The drive test comes first: "C:/WORK" holds a slash but is a DOS path, which
  // DosFormOfTypedPath makes "C:\WORK".
  if (startsWithDrive(typed) || typed.starts_with("\\")) return false;
  return typed.starts_with("/") || namesHome(typed) || typed.find('/') != std::string_view::npos;
}

TypedPathForm DosFormOfTypedPath(std::string_view typed, size_t capacity) {
  TypedPathForm form;
  if (IsTypedHostPath(typed)) {
    form = hostPathForm(typed);
  } else {
    form = {true, std::string(typed), {}};
    std::replace(form.DosPath.begin(), form.DosPath.end(), '/', '\\');
  }
  // A path that is too long is refused, not cut, since a shortened one would name something else;
  // exactly `capacity` characters still fit.
  if (form.Stored && form.DosPath.size() > capacity) {
    return refused({"Its DOS form is " + std::to_string(form.DosPath.size()) + " characters long, and the field holds " +
                        std::to_string(capacity) + ":",
                    form.DosPath});
  }
  return form;
}
