// Memory scans remember which of the running programs' files were clean, so
// the shell's check at every start reads only what changed. A file is known
// by its device, inode, size and change times; the whole list is forgotten
// when the signature databases (or the daemon, or the databases it answers
// with) differ from the last run.
#pragma once

#include <set>
#include <string>

#include "dos/files.h"
#include "outside/engine/engine.h"
#include "outside/engine/signatures.h"

struct KnownClean {
  std::string Path;         // the list's file; "" when there is nowhere to keep it
  std::string Fingerprint;  // what the verdicts were reached with
  std::set<FileStamp> Files;
  bool Changed = false;
};

// $XDG_CACHE_HOME/zorvalink/memory-clean, else ~/.cache/zorvalink/memory-clean.
// `daemon` is the daemon's VERSION answer when a daemon scans, else empty.
KnownClean LoadKnownClean(const EngineSettings& settings, const DaemonVersion& daemon);
bool IsKnownClean(const KnownClean& known, const std::string& hostPath);
void RememberClean(KnownClean& known, const std::string& hostPath);
// Writes the list when it changed; a list that cannot be written is only
// lost speed.
void SaveKnownClean(const KnownClean& known);
