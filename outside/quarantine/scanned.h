// The file a move acts on: reached from its tree's root through directories
// opened one by one without following a link, as rm -rf walks, and held to
// what the scan read, so that nothing a user changes between the scan and
// the move makes root move another file.
#pragma once

#include <sys/stat.h>

#include <string>

#include "dos/descriptor.h"
#include "outside/quarantine/quarantine.h"

struct ScannedOriginal {
  Descriptor Parent;  // the directory that holds it
  std::string Name;   // its name there
  Descriptor File;    // open to read
  struct stat Info {};
};

// Opens `original` (the absolute form of file.HostPath) and refuses it,
// with the reason, unless it is a regular file that may be moved.
bool OpenScannedOriginal(const MoveRequest& file, const std::string& original, ScannedOriginal& opened,
                         std::string& problem);

// While the lease is held no other process has the file open for writing,
// and one that opens it so waits until the lease is given back (or the
// descriptor closed). False only when another process has it open for
// writing now; a file system without leases cannot tell, and the move goes on.
bool TakeMoveLease(int fd);
void GiveBackLease(int fd);
