// The quarantine store: an infected file is moved, never changed in place,
// into a directory of its own, with a record of where it lived and how, so
// that it can be put back exactly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dos/files.h"

// An absolute host directory that overrides the usual place of the store.
constexpr const char* kQuarantineVariable = "ZORVALIN_QUARANTINE";

// $ZORVALIN_QUARANTINE when set, else $XDG_DATA_HOME/zorvalink/quarantine
// (when that is absolute), else $HOME/.local/share/zorvalink/quarantine;
// "" when none of them is known. The directory is created (0700) by the
// first file quarantined. It and the directories above it up to a
// root-owned one must belong to the user or to root, be writable by no
// one else and be no link, or it is not used.
std::string QuarantineDirectory();
// False, with why, when the quarantine directory exists but is not safe to use.
bool QuarantineUsable(std::string& problem);

struct QuarantineEntry {
  int Number = 0;             // 1, 2, ... never reused while the entry exists
  std::string OriginalHost;   // absolute host path; may hold any byte but NUL
  std::string OriginalDos;    // DOS form as the user saw it (may be "")
  std::string VirusName;      // e.g. "Zorvalink.Demo.Kestrel-1"
  int64_t QuarantinedAt = 0;  // unix seconds
  uint32_t Uid = 0, Gid = 0;
  uint32_t Mode = 0;  // permission bits only (07777); the file is always a regular file
  int64_t ModifiedNs = 0, AccessedNs = 0;
  uint64_t Size = 0;
  // A record that cannot be read, or whose data file is missing, is still
  // listed, with why; it cannot be restored.
  bool Damaged = false;
  std::string Problem;
  // A record a stopped run left while the file stayed where it was: listed
  // once, and removed.
  bool Tidied = false;
};

// A file to move as the scan read it and the walk reached it.
struct MoveRequest {
  std::string HostPath;  // the file read: a link's target, not the link
  std::string DosPath;
  FileOrigin Origin;
  FileStamp Scanned;  // not compared when it does not exist
};

// Moves a regular file (never a symbolic link) into the store, reached from
// its tree's root through directories opened without following a link. It
// refuses a file that is not the one scanned, one reached through a link
// from outside the tree or owned by another than the link's owner or root,
// one with more than one name (the others would keep the virus) and one
// another process holds open. On failure the original is left as it was
// and nothing is left in the store, unless a file that was moved could not
// be put back: its record then stays, so that it can be restored.
bool QuarantineFile(const MoveRequest& file, const std::string& virusName, QuarantineEntry& entry,
                    std::string& problem);
// A file named by its path alone: the one there now, in its own directory.
bool QuarantineFile(const std::string& hostPath, const std::string& dosPath, const std::string& virusName,
                    QuarantineEntry& entry, std::string& problem);
// Every entry, damaged ones included, by number; an absent store is empty.
bool ListQuarantine(std::vector<QuarantineEntry>& entries, std::string& problem);
// Puts entry `number` back where it came from, with its owner, mode,
// extended attributes and times; refuses when anything is at that path now,
// its directory is gone, or the way there passes a link or a directory of
// another user's.
bool RestoreFromQuarantine(int number, QuarantineEntry& entry, std::string& problem);
