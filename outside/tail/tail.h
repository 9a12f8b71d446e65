// The DOS command tail the outside programs are started with: targets,
// switches ("/" always starts one; they may run together, "/CHKHI/SUB") and
// "@file", a parameter file whose lines are read as further tails.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class ArgumentKind {
  None,           // "/SUB"
  Required,       // "/REPORT C:\X.RPT"
  Optional,       // "/AV" or "/AV ZORVALIN.NAV"
  ExtensionList,  // "/E OVL OVR " - short names up to the next switch
};

struct KnownSwitch {
  const char* Name;  // in capitals, without the "/"
  ArgumentKind Kind;
};

struct TailSwitch {
  std::string Name;      // in capitals
  std::string Argument;  // the file, or the extensions joined by blanks
  bool HasArgument = false;
};

struct CommandTail {
  std::vector<std::string> Targets;
  std::vector<std::string> HostTargets;  // host paths given at a Linux prompt; see arguments.h
  std::vector<std::string> Tags;  // "[Xyz]" as given, brackets kept
  std::vector<TailSwitch> Switches;
};

// The program's arguments joined by single blanks: the DOS command tail.
std::string TailFromArguments(int argc, char** argv);

// False with a message in `problem` for an unknown switch, a switch that
// lacks its argument, or a parameter file that cannot be read.
bool ParseCommandTail(std::string_view tail, std::span<const KnownSwitch> known, CommandTail& parsed,
                      std::string& problem);

// True when one argument alone reads as a DOS tail with these switches (a
// parameter file it names is not read).
bool ReadsAsDosTail(std::string_view argument, std::span<const KnownSwitch> known);
// True when one argument ends in a switch that takes the next word as its
// file ("/A/REPORT").
bool EndsInSwitchWithFile(std::string_view argument, std::span<const KnownSwitch> known);

// The file after the last "/REPORT" of a tail that could not be parsed, also
// in a parameter file it names, so that even a refusal reaches the report
// its caller will read; "" if none.
std::string ReportNamedIn(std::string_view tail);

bool HasSwitch(const CommandTail& parsed, std::string_view name);
// The argument of the last use of a switch, "" when it has none.
std::string SwitchArgument(const CommandTail& parsed, std::string_view name);
