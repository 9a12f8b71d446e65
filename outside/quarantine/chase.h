// Walking down to a directory one name at a time, each opened through the
// one above it and never through a link: how root reaches a place that a
// user may change under it (systemd's chase(), rm -rf's walk).
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include "dos/descriptor.h"

struct DirectoryChase {
  Descriptor Last;                // the deepest directory reached
  std::vector<struct stat> Seen;  // what fstat saw of each, the start first
  size_t MissingAt = 0;           // the first name not reached; names.size() when all were
  int Error = 0;                  // why it was not
  bool Link = false;              // that name is a symbolic link
};

// The names of a path, empty ones and "." left out; false when one is "..",
// which would lead back out of a directory already checked.
bool PathNames(const std::string& path, std::vector<std::string>& names);

// From `start`, a directory descriptor it takes over, down `names`, each
// opened with O_DIRECTORY | O_NOFOLLOW and `flags` (O_PATH where passing
// through is all that is needed); a missing one is made, mode 0700, when
// `create`.
DirectoryChase ChaseDirectories(Descriptor start, const std::vector<std::string>& names, int flags, bool create);
