// Walking what a scan names: a file, a directory or a drive's root. The walk
// never hangs or wanders: pseudo file systems (/proc, /sys, /dev and their
// kin) are never entered, FIFOs, sockets and devices never opened, and
// symbolic links to directories never followed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "dos/files.h"

struct WalkFile {
  std::string HostPath;
  std::string DosPath;  // for the exclusion list; a letter the PC set lacks is a "?"
  std::string DosName;
  uint64_t Size = 0;
  bool Executable = false;  // an execute bit is set
  FileOrigin Origin;        // a link's target is HostPath, the link's owner kept here
  std::string ShownPath = {};  // as the report names it
};

struct WalkVisitor {
  std::function<void(const std::string& dosDir)> Directory;  // before its files
  std::function<void(const WalkFile&)> File;
  // What kept the walk from reading a directory or target: an error. Named
  // as the report names it.
  std::function<void(const std::string& shownPath, const std::string& problem)> Problem;
  // Worth a line but no error: a link that leads nowhere names no file.
  std::function<void(const std::string& shownPath, const std::string& note)> Note;
  // A host directory never entered (the quarantine, whose files are known); may be "".
  std::string Skipped;
  // Asked before each name: true ends the walk there, as a count that has
  // run long enough does. May be empty.
  std::function<bool()> Stop;
  // A directory left out on purpose: true keeps the walk out of it, a
  // target's own directory too. May be empty.
  std::function<bool(const std::string& hostDir, const std::string& dosDir)> LeaveOut;
};

// `hostPath` and `dosPath` name the same place ("" when no drive holds
// it), which the report names as `shownPath` ("": as `dosPath`). Files come
// in name order, a directory's files before its subdirectories. Their host
// paths start at the target's canonical path, so that whatever acts on a
// file later can reach it from there without following a link.
void WalkTarget(const std::string& hostPath, const std::string& dosPath, bool subdirectories,
                const WalkVisitor& visitor, const std::string& shownPath = "");

// A directory on a file system that only describes the running system.
bool OnPseudoFileSystem(const std::string& hostDir);
