/*
 * Walks a target depth first and hands what it finds to the visitor's callbacks, each of which may
 * be empty. WalkTarget checks the target, settles its canonical path and calls walkDirectory,
 * which reads one directory's names, reports its files and then recurses into the subdirectories
 * it put aside. A Place carries the host, DOS and shown names down together, each step adding one
 * name to all three. The set of pseudo devices is the only state kept between walks; it is filled
 * once, so file systems mounted later are not in it.
 */
#include "outside/walk/walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "dos/descriptor.h"
#include "dos/paths.h"
#include "outside/walk/shownname.h"

namespace {

// Deep enough for any real tree; a deeper one is a loop or an attack.
constexpr int kMaxDepth = 200;
// The host's longest path: a longer one cannot be opened by its name.
constexpr size_t kMaxHostPath = 4096;

// Spelt as in the mount table's third field and matched whole. Since tmpfs is not listed, a /tmp
// held in memory is walked like a disk.
const char* const kPseudoTypes[] = {
    "proc",      "sysfs",     "devtmpfs", "devpts",     "cgroup",    "cgroup2",     "debugfs",
    "tracefs",   "securityfs", "bpf",     "configfs",   "mqueue",    "binfmt_misc", "autofs",
    "pstore",    "efivarfs",  "hugetlbfs", "fusectl",   "rpc_pipefs", "nsfs",       "selinuxfs",
    "devfs",     "usbfs",     "nfsd",     "fuse.gvfsd-fuse", "ramfs_proc"};

bool isPseudoType(const std::string& type) {
  for (const char* pseudo : kPseudoTypes)
    if (type == pseudo) return true;
  return false;
}

// The mount table's "\040"-style escapes.
std::string unescapeMountField(const std::string& field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    // Only a backslash with three octal digits after it is an escape: in "a\040b" the digits make
    // 32, a blank, and i moves past them. Anything else is copied as it stands.
    if (field[i] == '\\' && i + 3 < field.size()) {
      const std::string digits = field.substr(i + 1, 3);
      if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '7'; })) {
        out += static_cast<char>(std::stoi(digits, nullptr, 8));
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

// The devices of every pseudo file system mounted, read once.
const std::set<dev_t>& pseudoDevices() {
  static std::set<dev_t> devices;
  static std::once_flag once;
  std::call_once(once, [] {
    std::ifstream mounts("/proc/self/mounts");
    std::string line;
    while (std::getline(mounts, line)) {
      std::istringstream fields(line);
      std::string source, mountPoint, type;
      // The line can be split at blanks because the table writes a blank inside a path as \040;
      // the mount point is decoded only after the split.
      if (!(fields >> source >> mountPoint >> type) || !isPseudoType(type)) continue;
      struct stat info {};
      // The device number stands for the whole file system, so one comparison of st_dev later
      // covers every file on it, by whatever path it is reached.
      if (stat(unescapeMountField(mountPoint).c_str(), &info) == 0) devices.insert(info.st_dev);
    }
  });
  return devices;
}

std::string joinHost(const std::string& dir, const std::string& name) {
  return dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name;
}

std::string joinDos(const std::string& dir, const std::string& name) {
  return dir.empty() || dir.back() == '\\' ? dir + name : dir + "\\" + name;
}

bool isDirectory(const struct stat& info) { return S_ISDIR(info.st_mode); }

// Where the walk stands: one place by its host path, its DOS path for the
// exclusion list, and its name in the report.
struct Place {
  std::string Host, Dos, Shown;
};

Place placeIn(const Place& dir, const std::string& name, const std::string& dosName) {
  return Place{joinHost(dir.Host, name), joinDos(dir.Dos, dosName), ShownPathIn(dir.Shown, dir.Host, name)};
}

// The size and the execute bit come from `info`, so for a link the caller must pass what stat says
// of the target, not what lstat says of the link.
WalkFile fileOf(const std::string& host, const Place& place, const std::string& dosName, const struct stat& info,
                FileOrigin origin) {
  WalkFile file;
  file.Origin = std::move(origin);
  file.HostPath = host;
  file.DosPath = place.Dos;
  file.ShownPath = place.Shown;
  file.DosName = dosName;
  file.Size = static_cast<uint64_t>(info.st_size);
  file.Executable = (info.st_mode & 0111) != 0;
  return file;
}

// The file a link leads to, so that the file itself is read and never the
// link, which could be changed in between.
std::string resolvedPath(const std::string& link) {
  // With a null second argument realpath allocates its result, which has to be freed here once it
  // is copied.
  char* resolved = realpath(link.c_str(), nullptr);
  if (resolved == nullptr) return {};
  std::string path = resolved;
  free(resolved);
  return path;
}

// A target that names a file: its tree is its own directory, and a link
// named is scanned as its target.
WalkFile namedFile(const std::string& hostPath, const Place& place, const std::string& dosName,
                   const struct stat& info) {
  const std::string name = hostPath.substr(hostPath.find_last_of('/') + 1);
  const std::string canonicalDir = resolvedPath(HostDirectoryOf(hostPath));
  FileOrigin origin{canonicalDir.empty() ? HostDirectoryOf(hostPath) : canonicalDir};
  // For a plain file the host path begins with TreeRoot: if /tmp/l leads to /data, then
  // /tmp/l/a.com gives the root /data and the path /data/a.com. When a.com is itself a link, its
  // target replaces this path and may lie outside the root.
  std::string host = joinHost(origin.TreeRoot, name);
  struct stat seen {};
  // The caller's `info` already describes the target, so a second look is needed to see the link
  // itself and who owns it.
  if (lstat(hostPath.c_str(), &seen) == 0 && S_ISLNK(seen.st_mode)) {
    origin.ThroughLink = true;
    origin.LinkOwner = seen.st_uid;
    if (const std::string target = resolvedPath(hostPath); !target.empty()) host = target;
  }
  return fileOf(host, place, dosName, info, origin);
}

// A file of /proc and its kin is the running system's, never a user's: it
// is not read, however it is reached.
constexpr const char* kDescribesSystem = "describes the running system and is not scanned";
bool describesSystem(const struct stat& info) { return pseudoDevices().count(info.st_dev) != 0; }

// Compares device and inode rather than names, so the directory is recognised whatever path led to
// it. If the skipped directory is unset or cannot be examined, nothing is skipped.
bool isSkipped(const WalkVisitor& visitor, const std::string& hostDir) {
  struct stat skipped {};
  struct stat here {};
  return !visitor.Skipped.empty() && stat(visitor.Skipped.c_str(), &skipped) == 0 &&
         lstat(hostDir.c_str(), &here) == 0 && skipped.st_dev == here.st_dev && skipped.st_ino == here.st_ino;
}

bool stopped(const WalkVisitor& visitor) { return visitor.Stop && visitor.Stop(); }
bool leftOut(const WalkVisitor& visitor, const std::string& hostDir, const std::string& dosDir) {
  return visitor.LeaveOut && visitor.LeaveOut(hostDir, dosDir);
}

void problem(const WalkVisitor& visitor, const std::string& dos, const std::string& text) {
  if (visitor.Problem) visitor.Problem(dos, text);
}

std::vector<std::string> sortedNames(const std::string& hostDir, int& error) {
  std::vector<std::string> names;
  // The flags guard against a change since the caller's lstat: a link put in the directory's place
  // is refused by O_NOFOLLOW, anything else that is no directory by O_DIRECTORY.
  Descriptor fd(open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  DIR* dir = fd.Valid() ? fdopendir(fd.Get()) : nullptr;
  if (dir == nullptr) {
    error = errno;
    return names;
  }
  fd.Release();  // the stream closes it
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  // readdir promises no order. Sorting by bytes makes every run over the same names report them
  // alike; B.COM comes before a.com.
  std::sort(names.begin(), names.end());
  error = 0;
  return names;
}

// The names are read and the stream is closed before the walk goes deeper, so the recursion holds
// no descriptor open, however deep it gets.
void walkDirectory(const Place& dir, const std::string& treeRoot, bool subdirectories, int depth,
                   const WalkVisitor& visitor) {
  int error = 0;
  const std::vector<std::string> names = sortedNames(dir.Host, error);
  if (error != 0) {
    problem(visitor, dir.Shown, std::string("cannot read the directory: ") + std::strerror(error));
    return;
  }
  // Called only after the names were read: a directory that cannot be read is reported as a
  // problem and never announced.
  if (visitor.Directory) visitor.Directory(PcText(dir.Shown));
  std::vector<Place> directories;
  for (const std::string& name : names) {
    if (stopped(visitor)) return;
    const std::string dosName = DosNameOf(name);
    const Place place = placeIn(dir, name, dosName);
    const std::string& host = place.Host;
    // The limit counts the closing zero byte, so a path of 4,095 bytes passes and one of 4,096
    // does not.
    if (host.size() >= kMaxHostPath) {
      problem(visitor, place.Shown, "has a path longer than 4,096 bytes and is not scanned");
      continue;
    }
    struct stat info {};
    if (lstat(host.c_str(), &info) != 0) {
      problem(visitor, place.Shown, std::string("cannot be examined: ") + std::strerror(errno));
      continue;
    }
    std::string fileHost = host;
    FileOrigin origin{treeRoot};
    if (S_ISLNK(info.st_mode)) {
      // A link to a file is scanned as that file; one to a directory is not
      // followed, so a loop cannot form.
      origin.ThroughLink = true;
      // Must be taken before the stat below overwrites `info` with the target's data.
      origin.LinkOwner = info.st_uid;
      if (stat(host.c_str(), &info) != 0) {
        if (visitor.Note) visitor.Note(place.Shown, "is a symbolic link to nothing");
        continue;
      }
      if (!S_ISREG(info.st_mode)) continue;
      // A link can lead onto a pseudo file system from an ordinary directory, which the test made
      // before entering a directory does not see.
      if (describesSystem(info)) {
        problem(visitor, place.Shown, kDescribesSystem);
        continue;
      }
      fileHost = resolvedPath(host);
      if (fileHost.empty()) continue;
    }
    // A FIFO, socket or device matches neither branch and is passed over without being opened or
    // reported.
    if (S_ISREG(info.st_mode)) {
      if (visitor.File) visitor.File(fileOf(fileHost, place, dosName, info, origin));
    } else if (isDirectory(info) && subdirectories) {
      directories.push_back(place);
    }
  }
  for (const Place& sub : directories) {
    if (stopped(visitor)) return;
    // Asked before the depth test, so a directory that is not to be entered anyway causes no
    // problem line at the limit.
    if (OnPseudoFileSystem(sub.Host) || isSkipped(visitor, sub.Host) || leftOut(visitor, sub.Host, sub.Dos)) continue;
    // The target has depth 0, so directories at depths 0 to 199 are read and one at 200 is
    // reported.
    if (depth + 1 >= kMaxDepth) {
      problem(visitor, sub.Shown, "lies too deep to be scanned");
      continue;
    }
    walkDirectory(sub, treeRoot, subdirectories, depth + 1, visitor);
  }
}

}  // namespace

// A directory that cannot be examined counts as an ordinary one, which leaves it to the attempt to
// open it to report the error.
bool OnPseudoFileSystem(const std::string& hostDir) {
  struct stat info {};
  if (stat(hostDir.c_str(), &info) != 0) return false;
  return pseudoDevices().count(info.st_dev) != 0;
}

void WalkTarget(const std::string& hostPath, const std::string& dosPath, bool subdirectories,
                const WalkVisitor& visitor, const std::string& shownPath) {
  Place top{hostPath, dosPath, shownPath.empty() ? dosPath : shownPath};
  struct stat info {};
  // stat follows a link here: a target named outright may be a link to a directory, unlike the
  // links met during the walk.
  if (stat(hostPath.c_str(), &info) != 0) {
    problem(visitor, top.Shown, "does not exist");
    return;
  }
  if (describesSystem(info)) {
    problem(visitor, top.Shown, kDescribesSystem);
    return;
  }
  if (S_ISREG(info.st_mode)) {
    // A file no drive holds is still known by its name's DOS form.
    if (top.Dos.empty()) top.Dos = DosNameOf(hostPath.substr(hostPath.find_last_of('/') + 1));
    // The colon ends the prefix too, so both C:\TOOLS\A.COM and C:A.COM give A.COM.
    const size_t slash = top.Dos.find_last_of("\\:");
    const std::string dosName = slash == std::string::npos ? top.Dos : top.Dos.substr(slash + 1);
    if (visitor.File) visitor.File(namedFile(hostPath, top, dosName, info));
    return;
  }
  if (!isDirectory(info)) {
    problem(visitor, top.Shown, "is not a file or a directory");
    return;
  }
  const std::string canonical = resolvedPath(hostPath);
  // Once resolved, the path no longer ends in a link, which sortedNames would refuse to open.
  top.Host = canonical.empty() ? hostPath : canonical;
  if (leftOut(visitor, top.Host, top.Dos)) return;
  walkDirectory(top, top.Host, subdirectories, 0, visitor);
}
