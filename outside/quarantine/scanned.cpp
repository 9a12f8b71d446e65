#include "outside/quarantine/scanned.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "dos/paths.h"
#include "outside/quarantine/chase.h"
#include "screen/text.h"

namespace {

constexpr const char* kThroughLink = "not moved: reached through a link.";
constexpr const char* kChanged = "the file changed since it was scanned: not moved.";

std::string failure(const std::string& what, const std::string& path, int error) {
  return what + " " + HostPathText(path) + ": " + std::strerror(error);
}

// The part of `path` below `root`; false when it does not lie below it.
bool pathBelow(const std::string& root, const std::string& path, std::string& relative) {
  const std::string prefix = root == "/" ? root : root + "/";
  if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) return false;
  relative = path.substr(prefix.size());
  return true;
}

// The directories from the root down to the file's own, each opened
// without following a link: a directory swapped for a link since the walk
// stops the chase. The walk's paths are canonical: a ".." is not one of them.
bool chaseParent(const std::string& root, const std::string& relative, ScannedOriginal& opened,
                 std::string& problem) {
  Descriptor start(open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!start.Valid()) {
    problem = failure("Cannot open", root, errno);
    return false;
  }
  std::vector<std::string> names;
  if (!PathNames(relative, names) || names.empty()) {
    problem = kChanged;
    return false;
  }
  opened.Name = names.back();
  names.pop_back();
  // A real descriptor, not O_PATH: the move syncs the directory.
  DirectoryChase chase = ChaseDirectories(std::move(start), names, O_RDONLY, false);
  if (chase.MissingAt < names.size() || !chase.Last.Valid()) {
    problem = chase.Error == ENOENT ? failure("Cannot find", root + "/" + relative, ENOENT) : kChanged;
    return false;
  }
  opened.Parent = std::move(chase.Last);
  return true;
}

// The file itself, never a link, and the same file that was looked at.
bool openFile(const std::string& original, ScannedOriginal& opened, std::string& problem) {
  struct stat seen {};
  if (fstatat(opened.Parent.Get(), opened.Name.c_str(), &seen, AT_SYMLINK_NOFOLLOW) != 0) {
    problem = failure("Cannot find", original, errno);
    return false;
  }
  if (S_ISLNK(seen.st_mode)) {
    problem = HostPathText(original) + " is a symbolic link; only regular files are quarantined.";
    return false;
  }
  if (!S_ISREG(seen.st_mode)) {
    problem = HostPathText(original) + " is not a regular file; only regular files are quarantined.";
    return false;
  }
  opened.File.Reset(openat(opened.Parent.Get(), opened.Name.c_str(),
                           O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (!opened.File.Valid()) {
    problem = failure("Cannot open", original, errno);
    return false;
  }
  if (fstat(opened.File.Get(), &opened.Info) != 0 || !S_ISREG(opened.Info.st_mode) || !SameFile(opened.Info, seen)) {
    problem = HostPathText(original) + " changed while it was being opened; it was left where it is.";
    return false;
  }
  return true;
}

// A link may lead anywhere root can read; only a target in the same tree,
// owned by whoever made the link (or by root), is the user's to lose.
bool linkMayBeFollowed(const FileOrigin& origin, const struct stat& target) {
  return !origin.ThroughLink || target.st_uid == origin.LinkOwner || target.st_uid == 0;
}

}  // namespace

bool OpenScannedOriginal(const MoveRequest& file, const std::string& original, ScannedOriginal& opened,
                         std::string& problem) {
  const std::string root = file.Origin.TreeRoot.empty() ? HostDirectoryOf(original) : file.Origin.TreeRoot;
  std::string relative;
  if (!pathBelow(root, original, relative)) {
    problem = file.Origin.ThroughLink ? kThroughLink : kChanged;
    return false;
  }
  if (!chaseParent(root, relative, opened, problem) || !openFile(original, opened, problem)) return false;
  if (!linkMayBeFollowed(file.Origin, opened.Info)) {
    problem = kThroughLink;
    return false;
  }
  if (file.Scanned.Exists && StampOfInfo(opened.Info) != file.Scanned) {
    problem = kChanged;
    return false;
  }
  if (opened.Info.st_nlink > 1) {
    problem = "the file has " + std::to_string(opened.Info.st_nlink) + " names; the others still hold it.";
    return false;
  }
  return true;
}

bool TakeMoveLease(int fd) {
  // A lease broken by an opener is told by SIGIO, whose default would end
  // the run; the opener waits for the move to finish instead.
  signal(SIGIO, SIG_IGN);
  if (fcntl(fd, F_SETLEASE, F_WRLCK) == 0) return true;
  if (errno != EAGAIN && errno != EBUSY) return true;
  // A write lease is refused while anyone has the file open, and a reader
  // such as a daemon that has just scanned it does no harm. A read lease
  // is refused only while a writer has it open, and still makes a later
  // writer wait for the move.
  if (fcntl(fd, F_SETLEASE, F_RDLCK) == 0) return true;
  return errno != EAGAIN && errno != EBUSY;
}

void GiveBackLease(int fd) { fcntl(fd, F_SETLEASE, F_UNLCK); }
