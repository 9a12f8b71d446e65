/*
 * Opens the directory that holds the store, or the one a file is to return to, by walking its path
 * from "/" one name at a time. Ownership is then judged from what that walk recorded in Seen,
 * where entry 0 is "/" and entry i the directory after i names, and the caller gets a descriptor,
 * not a path to look up again. The store is checked from the deepest directory upwards, a restore
 * target from the root down. A failure returns false with a message for the user in `problem`.
 */
#include "outside/quarantine/quarantine_place.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "dos/paths.h"
#include "outside/quarantine/chase.h"
#include "screen/text.h"

namespace {

// Group write counts as well, even when the group is the user's own.
constexpr mode_t kWritableByOthers = S_IWGRP | S_IWOTH;

// The path made of the first `count` names: for home, ann a count of 1 gives "/home", and 0 gives
// "/".
std::string prefixOf(const std::vector<std::string>& names, size_t count) {
  std::string path;
  for (size_t i = 0; i < count; ++i) path += "/" + names[i];
  return path.empty() ? "/" : path;
}

// Each directory from the root; an O_PATH descriptor needs only the right
// to pass through.
DirectoryChase chaseFromRoot(const std::vector<std::string>& names, bool create) {
  return ChaseDirectories(Descriptor(open("/", O_PATH | O_DIRECTORY | O_CLOEXEC)), names, O_PATH, create);
}

std::string placeRefused(const std::string& path, const char* why) {
  return "The quarantine directory is not used: " + HostPathText(path) + " " + why +
         ". It must belong to you or to root and be writable by no one else.";
}

// From the quarantine up to the first root-owned directory above it.
bool trustedChain(const std::vector<std::string>& names, const std::vector<struct stat>& seen,
                  std::string& problem) {
  const uid_t self = geteuid();
  // Counts down from the last entry, the quarantine directory itself; i-- tests before it
  // decrements, so entry 0 is still visited.
  for (size_t i = seen.size(); i-- > 0;) {
    const struct stat& info = seen[i];
    if (info.st_uid != self && info.st_uid != 0) {
      problem = placeRefused(prefixOf(names, i), "belongs to another user");
      return false;
    }
    // The sticky bit makes no difference: a store directly under a /tmp of mode 1777 is refused.
    if ((info.st_mode & kWritableByOthers) != 0) {
      problem = placeRefused(prefixOf(names, i), "can be written by other users");
      return false;
    }
    // The quarantine directory does not end the walk even when root owns it, so its parent is
    // judged too. For /home/ann/q, with ann's directories below a root-owned /home, the checks
    // cover q, ann and /home and stop there.
    if (i + 1 < seen.size() && info.st_uid == 0) return true;
  }
  return true;
}

}  // namespace

bool OpenQuarantinePlace(const std::string& dir, bool create, Descriptor& fd, bool& missing, std::string& problem) {
  missing = false;
  std::vector<std::string> names;
  if (dir.empty() || dir.front() != '/' || !PathNames(dir, names)) {
    problem = "The quarantine directory must be an absolute path without \"..\": " + HostPathText(dir);
    return false;
  }
  DirectoryChase chase = chaseFromRoot(names, create);
  if (chase.MissingAt < names.size() || !chase.Last.Valid()) {
    const std::string reached = prefixOf(names, chase.MissingAt + 1);
    // Tested before the error code, so a link is reported as a link whatever Error holds.
    if (chase.Link) {
      problem = placeRefused(reached, "is a symbolic link");
    } else if (chase.Error == ENOTDIR) {
      problem = "The quarantine directory is not a directory: " + HostPathText(reached);
    } else if (chase.Error == ENOENT && !create) {
      // Lets the caller tell a store that does not exist yet from one that is refused; the result
      // is false in both cases.
      missing = true;
      problem = "No quarantine directory " + HostPathText(dir);
    } else {
      problem = "Cannot create the quarantine directory " + HostPathText(reached) + ": " + std::strerror(chase.Error);
    }
    return false;
  }
  if (!trustedChain(names, chase.Seen, problem)) return false;
  // Handed over only once the chain has passed, so a refused place leaves the caller's `fd` as it
  // was.
  fd = std::move(chase.Last);
  return true;
}

bool OpenRestorePlace(const std::string& original, uid_t owner, Descriptor& parent, std::string& name,
                      std::string& problem) {
  std::vector<std::string> names;
  // "/" yields no names and is refused, as there would be no file name to restore to.
  if (!PathNames(original, names) || names.empty()) {
    problem = "Not restored: " + HostPathText(original) + " is not a plain path.";
    return false;
  }
  // The last name is split off and only the rest is walked: "/home/ann/a.com" gives `name` "a.com"
  // and the directory /home/ann. The file itself is not looked at here.
  name = names.back();
  names.pop_back();
  // Restoring does not create directories, so the original one must still exist.
  const DirectoryChase chase = chaseFromRoot(names, false);
  const std::string folder = prefixOf(names, names.size());
  if (chase.MissingAt < names.size() || !chase.Last.Valid()) {
    const std::string reached = prefixOf(names, chase.MissingAt + 1);
    problem = chase.Link ? "Not restored: " + HostPathText(reached) + " is a symbolic link; the file would land elsewhere."
                         : "Not restored: the directory " + HostPathText(folder) + " is gone.";
    return false;
  }
  // A directory of a third user's below root's could be swapped by that
  // user at any moment for one of root's own.
  bool belowRoot = false;
  for (size_t i = 0; i < chase.Seen.size(); ++i) {
    const uid_t uid = chase.Seen[i].st_uid;
    // With owner 1000, a directory of user 1001 under a root-owned /home is refused, while one of
    // 1000 or of root passes. Modes are not compared, so a file can go back into a shared
    // directory such as /tmp.
    if (belowRoot && uid != 0 && uid != owner) {
      problem = "Not restored: " + HostPathText(prefixOf(names, i)) + " belongs to another user than the file's.";
      return false;
    }
    // Set after the check and not cleared again: once a root-owned directory has been passed,
    // everything deeper is judged.
    belowRoot = belowRoot || uid == 0;
  }
  // `chase` is const, so its descriptor is duplicated, not moved out, and `parent` gets one of its
  // own.
  parent.Reset(dup(chase.Last.Get()));
  if (!parent.Valid()) {
    problem = "Cannot open " + HostPathText(folder) + ": " + std::strerror(errno);
    return false;
  }
  return true;
}
