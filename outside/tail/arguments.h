// What a program is started with. The shell hands its programs a DOS tail,
// split into arguments, in which "/" always starts a switch. At a Linux
// prompt a user names host files the host's way (~/Downloads/x.com): an
// argument is read as a host path only where its DOS reading is refused, so
// no tail that means something in DOS changes its meaning:
//   "~" or "~/...", "~user/..."  a host path, the home directory expanded
//                                (a quoted "~" reaches us unexpanded);
//   "./..." or "../..."           a host path when the DOS reading refuses
//                                it ("./SUB" stays "." with /SUB);
//   any other with a "/"         a host path when the DOS reading refuses
//                                it and the host has a file or directory
//                                there ("/home/u/x", "Downloads/x.com");
// and never the file after a switch that takes one ("/REPORT x").
#pragma once

#include <span>
#include <string>
#include <vector>

#include "outside/tail/tail.h"

struct ProgramArguments {
  std::string Tail;                      // the DOS command tail
  std::vector<std::string> HostTargets;  // host paths, "~" expanded
};

ProgramArguments ReadArguments(int argc, char** argv, std::span<const KnownSwitch> known);

// The host path one argument names when read as above; false when it is
// read as DOS. `afterFileSwitch`: the argument before it ended in a switch
// that takes a file.
bool HostArgument(const std::string& argument, bool afterFileSwitch, std::span<const KnownSwitch> known,
                  std::string& hostPath);
