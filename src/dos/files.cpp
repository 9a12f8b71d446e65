#include "dos/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <vector>

#include "dos/descriptor.h"
#include "dos/paths.h"

namespace {

bool writeToFile(std::string_view dosPath, std::string_view bytes, int flags) {
  std::string host;
  if (!DosToHost(dosPath, host)) return false;
  Descriptor fd(::open(host.c_str(), flags | O_WRONLY | O_CLOEXEC, 0666));
  if (!fd.Valid()) return false;
  const bool written = WriteAll(fd.Get(), bytes);
  return fd.Close() && written;
}

// Only a regular file is read: opening without blocking keeps a FIFO from
// hanging the open, and the caller then leaves anything else alone.
Descriptor openToRead(const std::string& host, int flags) {
  return Descriptor(::open(host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | flags));
}

// "/proc/PID/exe": the kernel's own link to the file a process runs, which
// opens that very file even when it was deleted or renamed. No user can
// plant it, so it is the one link followed.
bool isProgramOfProcess(std::string_view host) {
  constexpr std::string_view kProc = "/proc/", kExe = "/exe";
  if (!host.starts_with(kProc) || !host.ends_with(kExe)) return false;
  const std::string_view pid = host.substr(kProc.size(), host.size() - kProc.size() - kExe.size());
  return !pid.empty() && std::ranges::all_of(pid, [](char c) { return c >= '0' && c <= '9'; });
}

bool isRegular(int fd, struct stat& info) { return fstat(fd, &info) == 0 && S_ISREG(info.st_mode); }

// A directory, a FIFO or a device counts as missing.
Descriptor openForReading(std::string_view dosPath) {
  std::string host;
  if (!DosToHost(dosPath, host)) return Descriptor();
  Descriptor fd = openToRead(host, 0);
  struct stat info {};
  if (fd.Valid() && !isRegular(fd.Get(), info)) fd.Reset();
  return fd;
}

// Read straight into a string as long as the file, and one byte more to
// see its end: a large file is held once, not in a chain of ever larger
// copies. A file that grows meanwhile is still read to its end.
bool readUpTo(int fd, size_t limit, std::string& bytes) {
  constexpr size_t kUnknownSize = 4096;  // a /proc file says 0
  struct stat info {};
  const bool sized = fstat(fd, &info) == 0 && info.st_size > 0;
  bytes.assign(std::min(limit, sized ? static_cast<size_t>(info.st_size) + 1 : kUnknownSize), '\0');
  size_t have = 0;
  while (have < limit) {
    if (have == bytes.size()) bytes.resize(std::min(limit, bytes.size() * 2));
    const ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    have += static_cast<size_t>(n);
  }
  bytes.resize(have);
  return true;
}

// A symbolic link stays a link: its final target is the file replaced.
bool followLinks(std::string& host) {
  constexpr int kMaxLinks = 40;
  for (int i = 0; i < kMaxLinks; ++i) {
    struct stat info {};
    if (lstat(host.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
    std::vector<char> target(static_cast<size_t>(info.st_size > 0 ? info.st_size : 4096) + 1);
    const ssize_t n = readlink(host.c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<size_t>(n) >= target.size()) return false;
    const std::string link(target.data(), static_cast<size_t>(n));
    host = link[0] == '/' ? link : host.substr(0, host.rfind('/') + 1) + link;
  }
  return false;  // a loop of links
}

// The rename would replace a file the user may not write; a file without
// any write permission is read-only for everyone, root too, as on DOS.
bool mayBeReplaced(const std::string& host) {
  struct stat info {};
  if (stat(host.c_str(), &info) != 0) return errno == ENOENT;
  return (info.st_mode & 0222) != 0 && ::access(host.c_str(), W_OK) == 0;
}

mode_t modeForReplacement(const std::string& host) {
  struct stat info {};
  if (stat(host.c_str(), &info) == 0) return info.st_mode & 07777;
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

constexpr size_t kUniqueChars = 6;  // what mkstemp puts in place of "XXXXXX"

// The open file is still the one the path names: a start-up that took it
// for one left behind may have removed the name before the lock was held.
bool stillNamed(int fd, const std::string& path) {
  struct stat opened {}, named {};
  return fstat(fd, &opened) == 0 && lstat(path.c_str(), &named) == 0 && SameFile(opened, named);
}

// A new, empty temporary file beside `host`, locked for as long as it is
// open so that no start-up removes it as left behind; none when none can be
// made.
Descriptor lockedTemporary(const std::string& host, std::string& temporary) {
  constexpr int kTries = 5;
  for (int i = 0; i < kTries; ++i) {
    temporary = host + std::string(kReplacementMark) + std::string(kUniqueChars, 'X');
    Descriptor fd(mkostemp(temporary.data(), O_CLOEXEC));
    if (!fd.Valid()) return fd;
    int locked;
    do {
      locked = flock(fd.Get(), LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    if (locked == 0 && stillNamed(fd.Get(), temporary)) return fd;
  }
  return Descriptor();
}

bool isReplacementName(std::string_view name) {
  const size_t mark = name.rfind(kReplacementMark);
  if (mark == std::string_view::npos || mark == 0) return false;
  const std::string_view unique = name.substr(mark + kReplacementMark.size());
  if (unique.size() != kUniqueChars) return false;
  for (char ch : unique)
    if (!std::isalnum(static_cast<unsigned char>(ch))) return false;
  return true;
}

// Removed only when no writer holds its lock, and only the file that was
// locked: a name taken again since is left alone.
void removeIfLeftBehind(const std::string& path) {
  const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.Valid()) return;
  struct stat info {};
  if (fstat(fd.Get(), &info) == 0 && S_ISREG(info.st_mode) && flock(fd.Get(), LOCK_EX | LOCK_NB) == 0 &&
      stillNamed(fd.Get(), path))
    unlink(path.c_str());
}

}  // namespace

bool ReadFileStart(std::string_view dosPath, size_t limit, std::string& bytes) {
  const Descriptor fd = openForReading(dosPath);
  return fd.Valid() && readUpTo(fd.Get(), limit, bytes);
}

bool ReadWholeFile(std::string_view dosPath, std::string& bytes) {
  return ReadFileStart(dosPath, static_cast<size_t>(-1), bytes);
}

bool ReadFileBlocks(std::string_view dosPath, const std::function<void(std::string_view)>& use) {
  constexpr size_t kBlockSize = 256 * 1024;
  const Descriptor fd = openForReading(dosPath);
  if (!fd.Valid()) return false;
  std::vector<char> block(kBlockSize);
  for (;;) {
    const ssize_t n = ::read(fd.Get(), block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n == 0;
    use(std::string_view(block.data(), static_cast<size_t>(n)));
  }
}

bool ReadFileParts(std::string_view dosPath, const std::vector<uint64_t>& offsets, size_t count,
                   std::vector<std::string>& parts) {
  const Descriptor fd = openForReading(dosPath);
  if (!fd.Valid()) return false;
  parts.assign(offsets.size(), std::string());
  bool read = true;
  for (size_t i = 0; i < offsets.size() && read; ++i) {
    std::string& part = parts[i];
    part.resize(count);
    size_t have = 0;
    while (have < count) {
      const ssize_t n = ::pread(fd.Get(), part.data() + have, count - have, static_cast<off_t>(offsets[i] + have));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        read = n == 0;
        break;
      }
      have += static_cast<size_t>(n);
    }
    part.resize(have);
  }
  return read;
}

bool WriteWholeFile(std::string_view dosPath, std::string_view bytes) {
  return writeToFile(dosPath, bytes, O_CREAT | O_TRUNC);
}

bool ReplaceWholeFile(std::string_view dosPath, std::string_view bytes) {
  std::string host;
  if (!DosToHost(dosPath, host) || !followLinks(host)) return false;
  if (!mayBeReplaced(host)) return false;
  std::string temporary;
  Descriptor fd = lockedTemporary(host, temporary);
  if (!fd.Valid()) return false;
  // Renamed or removed while still locked, so that its name is never seen
  // unlocked by a start-up looking for ones left behind.
  const bool written =
      fchmod(fd.Get(), modeForReplacement(host)) == 0 && WriteAll(fd.Get(), bytes) && fsync(fd.Get()) == 0;
  const bool replaced = written && rename(temporary.c_str(), host.c_str()) == 0;
  if (!replaced) unlink(temporary.c_str());
  return fd.Close() && replaced;
}

void RemoveLeftReplacements(std::string_view dosDir) {
  std::string host;
  if (!DosToHost(dosDir, host)) return;
  if (host.empty() || host.back() != '/') host.push_back('/');
  DIR* dir = opendir(host.c_str());
  if (!dir) return;
  std::vector<std::string> names;
  while (const dirent* entry = readdir(dir))
    if (isReplacementName(entry->d_name)) names.emplace_back(entry->d_name);
  closedir(dir);
  for (const std::string& name : names) removeIfLeftBehind(host + name);
}

bool AppendToFile(std::string_view dosPath, std::string_view bytes) { return writeToFile(dosPath, bytes, O_APPEND); }

bool AppendOrCreateFile(std::string_view dosPath, std::string_view bytes) {
  return writeToFile(dosPath, bytes, O_APPEND | O_CREAT);
}

bool TruncateFile(std::string_view dosPath, size_t size) {
  std::string host;
  return DosToHost(dosPath, host) && ::truncate(host.c_str(), static_cast<off_t>(size)) == 0;
}

bool DeleteFile(std::string_view dosPath) {
  std::string host;
  return DosToHost(dosPath, host) && ::unlink(host.c_str()) == 0;
}

// Pre: `put` writes what it can of its bytes and returns the count, or -1.
template <typename Put>
static bool putAll(std::string_view bytes, Put put) {
  while (!bytes.empty()) {
    const ssize_t n = put(bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool WriteAll(int fd, std::string_view bytes) {
  return putAll(bytes, [fd](const char* data, size_t size) { return ::write(fd, data, size); });
}

bool SendAll(int socket, std::string_view bytes) {
  return putAll(bytes, [socket](const char* data, size_t size) { return ::send(socket, data, size, MSG_NOSIGNAL); });
}

FileStamp StampOf(std::string_view dosPath) {
  std::string host;
  if (!DosToHost(dosPath, host)) return {};
  return HostFileStamp(host);
}

FileStamp HostFileStamp(const std::string& hostPath) {
  struct stat info {};
  if (stat(hostPath.c_str(), &info) != 0) return {};
  return StampOfInfo(info);
}

FileStamp StampOfInfo(const struct stat& info) {
  return FileStamp{true,
                   static_cast<uint64_t>(info.st_dev),
                   static_cast<uint64_t>(info.st_ino),
                   static_cast<uint64_t>(info.st_size),
                   Nanoseconds(info.st_mtim),
                   Nanoseconds(info.st_ctim)};
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

int64_t Nanoseconds(const timespec& time) {
  constexpr int64_t kNanosecondsPerSecond = 1000000000;
  return static_cast<int64_t>(time.tv_sec) * kNanosecondsPerSecond + time.tv_nsec;
}

Descriptor OpenHostFile(const std::string& hostPath, HostFileRead& read) {
  read = HostFileRead{};
  Descriptor fd = openToRead(hostPath, isProgramOfProcess(hostPath) ? 0 : O_NOFOLLOW);
  struct stat info {};
  if (!fd.Valid()) {
    read.Error = errno;
    read.Result = errno == ENOENT ? HostFileResult::Missing : HostFileResult::CannotOpen;
  } else if (!isRegular(fd.Get(), info)) {
    read.Result = HostFileResult::NotRegular;
    fd.Reset();
  } else {
    read.Permissions = info.st_mode & 07777;
    read.Size = static_cast<uint64_t>(info.st_size);
  }
  return fd;
}

HostFileRead ReadHostFile(const std::string& hostPath, size_t limit, std::string& bytes) {
  HostFileRead read;
  const Descriptor fd = OpenHostFile(hostPath, read);
  if (!fd.Valid()) return read;
  // A file that says it is too large is refused unread; one that grows
  // while it is read, once the limit is passed.
  if (read.Size > limit) {
    read.Result = HostFileResult::TooLarge;
  } else if (!readUpTo(fd.Get(), std::max(limit, limit + 1), bytes)) {
    read.Result = HostFileResult::CannotRead;
    read.Error = errno;
  } else if (bytes.size() > limit) {
    read.Result = HostFileResult::TooLarge;
  }
  return read;
}

bool RegularFileExists(std::string_view dosPath) {
  std::string host;
  struct stat info {};
  return DosToHost(dosPath, host) && stat(host.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
