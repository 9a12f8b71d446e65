// The directories the quarantine trusts: its own, and the one a restore
// puts a file back into. Both are reached from the root one directory at a
// time through descriptors, never following a link, so that a user who owns
// a directory on the way cannot send root's files somewhere else.
#pragma once

#include <sys/types.h>

#include <string>

#include "dos/descriptor.h"

// Opens the quarantine directory `dir`, creating what is missing (mode
// 0700) when `create`. It and every directory above it up to a root-owned
// one must belong to this user or to root, be writable by no one else and
// be no link; otherwise it is refused. `missing`: it does not exist and
// was not to be created.
bool OpenQuarantinePlace(const std::string& dir, bool create, Descriptor& fd, bool& missing, std::string& problem);

// Opens the directory that held `original`, a file of `owner`'s, and names
// the file within it. Refuses a link on the way, and a directory of anyone
// but root or `owner` below a root-owned one.
bool OpenRestorePlace(const std::string& original, uid_t owner, Descriptor& parent, std::string& name,
                      std::string& problem);
