/*
 * Sorts a program's arguments into host paths and words of a DOS tail. ReadArguments goes through
 * them in order and puts each to HostArgument, which tries the home directory first, then the DOS
 * reading, then the host's own files. Arguments it refuses are gathered and joined into the tail
 * at the end, in their old order. One flag passes from argument to argument: whether the last DOS
 * word ended in a switch that may take a file.
 */
#include "outside/tail/arguments.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace {

bool exists(const std::string& hostPath) {
  struct stat info {};
  return lstat(hostPath.c_str(), &info) == 0;
}

// The home of "~" (the user's own) or "~name"; "" when none is known.
std::string homeOf(const std::string& user) {
  if (user.empty()) {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
  }
  const passwd* entry = user.empty() ? getpwuid(getuid()) : getpwnam(user.c_str());
  return entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/' ? entry->pw_dir : std::string();
}

// "~", "~/x", "~name", "~name/x" with the home put in; false for any other
// argument, and for a user the host does not know ("~1.TMP" stays DOS).
bool expandHome(const std::string& argument, std::string& hostPath) {
  if (argument.empty() || argument[0] != '~') return false;
  const size_t slash = argument.find('/');
  // For "~ann/x" the slash is at 4, so three characters from 1 give "ann"; "~/x" and "~" give an
  // empty name, the user's own.
  const std::string home = homeOf(argument.substr(1, slash == std::string::npos ? std::string::npos : slash - 1));
  if (home.empty()) return false;
  hostPath = slash == std::string::npos ? home : home + argument.substr(slash);
  return true;
}

bool startsRelative(const std::string& argument) {
  return argument.starts_with("./") || argument.starts_with("../");
}

}  // namespace

bool HostArgument(const std::string& argument, bool afterFileSwitch, std::span<const KnownSwitch> known,
                  std::string& hostPath) {
  if (afterFileSwitch) return false;
  if (expandHome(argument, hostPath)) return true;
  if (argument.find('/') == std::string::npos || ReadsAsDosTail(argument, known)) return false;
  if (!startsRelative(argument) && !exists(argument)) return false;
  hostPath = argument;
  return true;
}

ProgramArguments ReadArguments(int argc, char** argv, std::span<const KnownSwitch> known) {
  ProgramArguments arguments;
  // TailFromArguments starts at index 1, so the first slot must be filled, even when argc is 0.
  std::vector<char*> dos{argc > 0 ? argv[0] : nullptr};
  bool afterFileSwitch = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    std::string hostPath;
    if (HostArgument(argument, afterFileSwitch, known, hostPath)) {
      arguments.HostTargets.push_back(hostPath);
      afterFileSwitch = false;
      continue;
    }
    dos.push_back(argv[i]);
    afterFileSwitch = EndsInSwitchWithFile(argument, known);
  }
  arguments.Tail = TailFromArguments(static_cast<int>(dos.size()), dos.data());
  return arguments;
}
