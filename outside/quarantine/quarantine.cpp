#include "outside/quarantine/quarantine.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <set>
#include <string_view>

#include "dos/descriptor.h"
#include "dos/files.h"
#include "dos/paths.h"
#include "outside/quarantine/quarantine_record.h"
#include "outside/quarantine/scanned.h"
#include "screen/text.h"

namespace {

constexpr int kMaxNumber = 999999999;
constexpr int kMaxNumberTries = 1000;
constexpr size_t kCopyChunk = 64 * 1024;
constexpr mode_t kPermissionBits = 07777;
constexpr mode_t kDataMode = 0600;  // the data file holds a virus
constexpr int64_t kNanosecondsPerSecond = 1000000000;

std::string failure(const std::string& what, const std::string& path, int error) {
  return what + " " + PrintableText(path) + ": " + std::strerror(error);
}

std::string entryPath(const std::string& dir, int number, const char* suffix) {
  return dir + "/" + std::to_string(number) + suffix;
}

timespec timespecOf(int64_t ns) {
  int64_t seconds = ns / kNanosecondsPerSecond, rest = ns % kNanosecondsPerSecond;
  if (rest < 0) {
    rest += kNanosecondsPerSecond;
    --seconds;
  }
  return timespec{static_cast<time_t>(seconds), static_cast<long>(rest)};
}

// Durability of a rename or unlink needs the directory flushed too; a
// failure here loses nothing that is not already on its way to disk.
void syncDirectory(const std::string& dir) {
  Descriptor fd(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.Valid()) fsync(fd.Get());
}

// Moves without ever replacing what is at `to`; the result is 0 or an errno.
int moveWithoutReplacingAt(int fromDir, const std::string& from, int toDir, const std::string& to) {
  if (renameat2(fromDir, from.c_str(), toDir, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without the flag: a hard link refuses an existing name just the same.
  if (linkat(fromDir, from.c_str(), toDir, to.c_str(), 0) != 0) return errno;
  unlinkat(fromDir, from.c_str(), 0);
  return 0;
}

int moveWithoutReplacing(const std::string& from, const std::string& to) {
  return moveWithoutReplacingAt(AT_FDCWD, from, AT_FDCWD, to);
}

// Copies the whole file from the start; the byte count is what was copied.
bool copyData(int from, int to, uint64_t& copied) {
  std::string buffer(kCopyChunk, '\0');
  copied = 0;
  for (;;) {
    const ssize_t n = pread(from, buffer.data(), buffer.size(), static_cast<off_t>(copied));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (!WriteAll(to, std::string_view(buffer.data(), static_cast<size_t>(n)))) return false;
    copied += static_cast<uint64_t>(n);
  }
}

// Reads entry `number`'s record; `missing` tells an absent record from a damaged one.
bool readRecord(const std::string& dir, int number, QuarantineEntry& entry, bool& missing, std::string& problem) {
  entry = QuarantineEntry{};
  entry.Number = number;
  missing = false;
  const std::string path = entryPath(dir, number, ".rec");
  std::string text;
  const HostFileRead read = ReadHostFile(path, kMaxQuarantineRecordBytes, text);
  switch (read.Result) {
    case HostFileResult::Read: return ParseQuarantineRecord(text, entry, problem);
    case HostFileResult::Missing:
    case HostFileResult::CannotOpen:
      missing = read.Result == HostFileResult::Missing;
      problem = failure("Cannot open", path, read.Error);
      return false;
    case HostFileResult::NotRegular: problem = "the record is not a regular file"; return false;
    case HostFileResult::TooLarge: problem = "the record is too long"; return false;
    case HostFileResult::CannotRead: problem = failure("Cannot read", path, read.Error); return false;
  }
  return false;
}

// ---- The store's directory and numbers ----

std::string noDirectoryText() {
  return std::string("No place for the quarantine: set ") + kQuarantineVariable + " or HOME.";
}

bool makeDirectory(const std::string& dir, std::string& problem) {
  if (dir.empty()) {
    problem = noDirectoryText();
    return false;
  }
  if (dir.front() != '/') {
    problem = std::string("The quarantine directory must be an absolute path: ") + PrintableText(dir);
    return false;
  }
  for (size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
    const std::string part = dir.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      problem = failure("Cannot create the quarantine directory", part, errno);
      return false;
    }
    if (slash == std::string::npos) break;
  }
  struct stat info {};
  if (stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    problem = "The quarantine directory is not a directory: " + PrintableText(dir);
    return false;
  }
  return true;
}

// The number in a name "N<suffix>", N from 1 with no leading zero.
std::optional<int> numberInName(std::string_view name, std::string_view suffix) {
  if (name.size() <= suffix.size() || name.substr(name.size() - suffix.size()) != suffix) return std::nullopt;
  const std::string_view digits = name.substr(0, name.size() - suffix.size());
  if (digits.size() > 9 || digits.front() == '0') return std::nullopt;
  int number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return number;
}

// Every number the directory holds a file for, with the given suffixes.
bool numbersInDirectory(const std::string& dir, std::initializer_list<std::string_view> suffixes,
                        std::set<int>& numbers, std::string& problem) {
  DIR* stream = opendir(dir.c_str());
  if (stream == nullptr) {
    problem = failure("Cannot read the quarantine directory", dir, errno);
    return false;
  }
  while (const dirent* item = readdir(stream)) {
    for (const std::string_view suffix : suffixes) {
      if (const auto number = numberInName(item->d_name, suffix)) numbers.insert(*number);
    }
  }
  closedir(stream);
  return true;
}

// Takes the next number by creating its record exclusively, so two runs at
// once never share one, and makes the record durable before any data moves.
bool createRecord(const std::string& dir, QuarantineEntry& entry, std::string& problem) {
  std::set<int> numbers;
  if (!numbersInDirectory(dir, {".rec", ".dat", ".tmp"}, numbers, problem)) return false;
  const int highest = numbers.empty() ? 0 : *numbers.rbegin();
  for (int tries = 1; tries <= kMaxNumberTries && highest < kMaxNumber - tries + 1; ++tries) {
    entry.Number = highest + tries;
    const std::string path = entryPath(dir, entry.Number, ".rec");
    Descriptor fd(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.Valid() && errno == EEXIST) continue;
    if (!fd.Valid()) {
      problem = failure("Cannot create", path, errno);
      return false;
    }
    if (!WriteAll(fd.Get(), QuarantineRecordText(entry)) || fsync(fd.Get()) != 0 || !fd.Close()) {
      problem = failure("Cannot write", path, errno);
      unlink(path.c_str());
      return false;
    }
    syncDirectory(dir);
    return true;
  }
  problem = "No free entry number in the quarantine directory " + PrintableText(dir);
  return false;
}

void removeRecord(const std::string& dir, int number) {
  unlink(entryPath(dir, number, ".rec").c_str());
  syncDirectory(dir);
}

// ---- Moving data in ----

enum class MoveResult { Moved, LeftInPlace, KeptInStore };

// Another file system: the copy is made durable under its final name before
// the original goes, and the original goes only if it is still the file copied.
MoveResult copyIntoStore(const std::string& dir, const std::string& original, const ScannedOriginal& in,
                         QuarantineEntry& entry, std::string& problem) {
  const struct stat& info = in.Info;
  const std::string temporary = entryPath(dir, entry.Number, ".tmp");
  const std::string data = entryPath(dir, entry.Number, ".dat");
  unlink(temporary.c_str());
  Descriptor out(open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kDataMode));
  if (!out.Valid()) {
    problem = failure("Cannot create", temporary, errno);
    return MoveResult::LeftInPlace;
  }
  uint64_t copied = 0;
  if (!copyData(in.File.Get(), out.Get(), copied) || fsync(out.Get()) != 0 || !out.Close()) {
    problem = failure("Cannot copy " + PrintableText(original) + " to", temporary, errno);
    unlink(temporary.c_str());
    return MoveResult::LeftInPlace;
  }
  struct stat after {};
  if (fstat(in.File.Get(), &after) != 0 || copied != static_cast<uint64_t>(info.st_size) ||
      Nanoseconds(after.st_mtim) != Nanoseconds(info.st_mtim) || after.st_size != info.st_size) {
    problem = PrintableText(original) + " changed while it was being copied; it was left where it is.";
    unlink(temporary.c_str());
    return MoveResult::LeftInPlace;
  }
  if (const int error = moveWithoutReplacing(temporary, data); error != 0) {
    problem = failure("Cannot rename", temporary, error);
    unlink(temporary.c_str());
    return MoveResult::LeftInPlace;
  }
  syncDirectory(dir);
  struct stat now {};
  if (fstatat(in.Parent.Get(), in.Name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(now, info) ||
      now.st_nlink != 1) {
    problem = PrintableText(original) + " was replaced while it was being copied; it was left where it is.";
    unlink(data.c_str());
    return MoveResult::LeftInPlace;
  }
  if (unlinkat(in.Parent.Get(), in.Name.c_str(), 0) != 0) {
    problem = failure("Cannot remove", original, errno);
    unlink(data.c_str());
    return MoveResult::LeftInPlace;
  }
  fsync(in.Parent.Get());
  return MoveResult::Moved;
}

// The same file system: one rename, so the file is always in exactly one place.
MoveResult moveIntoStore(const std::string& dir, const std::string& original, const ScannedOriginal& in,
                         QuarantineEntry& entry, std::string& problem) {
  const std::string data = entryPath(dir, entry.Number, ".dat");
  if (const int error = moveWithoutReplacingAt(in.Parent.Get(), in.Name, AT_FDCWD, data); error != 0) {
    if (error == EXDEV) return copyIntoStore(dir, original, in, entry, problem);
    problem = failure("Cannot move", original, error);
    return MoveResult::LeftInPlace;
  }
  struct stat moved {};
  struct stat now {};
  // A second name made since the check would see the mode change: the
  // file is put back instead.
  const bool same = lstat(data.c_str(), &moved) == 0 && SameFile(moved, in.Info) &&
                    fstat(in.File.Get(), &now) == 0 && now.st_nlink == 1;
  if (same && fchmod(in.File.Get(), kDataMode) == 0) {
    syncDirectory(dir);
    fsync(in.Parent.Get());
    return MoveResult::Moved;
  }
  // Put back whatever was moved: it is the user's file, or one that took its place.
  problem = same ? failure("Cannot protect", data, errno)
                 : PrintableText(original) + " was replaced while it was being quarantined; it was left where it is.";
  if (moveWithoutReplacingAt(AT_FDCWD, data, in.Parent.Get(), in.Name) == 0) return MoveResult::LeftInPlace;
  // What cannot go back stays with its record, so that it can be restored.
  problem += " It could not be put back and stays in the quarantine as entry " + std::to_string(entry.Number) + ".";
  return MoveResult::KeptInStore;
}

bool absoluteHostPath(const std::string& hostPath, std::string& absolute, std::string& problem) {
  if (hostPath.empty() || hostPath.find('\0') != std::string::npos) {
    problem = "No file to quarantine.";
    return false;
  }
  if (hostPath.front() == '/') {
    absolute = hostPath;
    return true;
  }
  char* here = getcwd(nullptr, 0);
  if (here == nullptr) {
    problem = failure("Cannot tell the current directory for", hostPath, errno);
    return false;
  }
  absolute = std::string(here) + (here[1] == '\0' ? "" : "/") + hostPath;
  std::free(here);
  return true;
}

// ---- Putting data back ----

std::string takenText(const std::string& original) {
  return "Not restored: something is already at " + PrintableText(original) + "; move it away first.";
}

// The owner first, since a change of owner clears a set-user-ID bit the mode
// may carry; the times last.
bool giveBackMetadata(int fd, const QuarantineEntry& entry, std::string& problem) {
  const auto cannot = [&](const char* what) {
    problem = failure(std::string("Cannot give back the ") + what + " of", entry.OriginalHost, errno);
    return false;
  };
  if (fchown(fd, entry.Uid, entry.Gid) != 0) return cannot("owner");
  if (fchmod(fd, entry.Mode) != 0) return cannot("mode");
  const timespec times[2] = {timespecOf(entry.AccessedNs), timespecOf(entry.ModifiedNs)};
  if (futimens(fd, times) != 0) return cannot("times");
  return true;
}

// Another file system: a whole copy, with its owner, mode and times and made
// durable under a hidden name beside the original, is renamed into place
// without replacing anything; only then does the quarantined copy go.
bool copyOutOfStore(const std::string& dir, const std::string& data, int in, const QuarantineEntry& entry,
                    std::string& problem) {
  const std::string& original = entry.OriginalHost;
  const std::string parent = HostDirectoryOf(original);
  std::string temporary = parent + "/.zorvalink-restore-XXXXXX";
  Descriptor out(mkostemp(temporary.data(), O_CLOEXEC));
  if (!out.Valid()) {
    problem = failure("Cannot create a file in", parent, errno);
    return false;
  }
  uint64_t copied = 0;
  struct stat info {};
  if (!copyData(in, out.Get(), copied) || fstat(in, &info) != 0 || copied != static_cast<uint64_t>(info.st_size)) {
    problem = failure("Cannot copy", data, errno);
    unlink(temporary.c_str());
    return false;
  }
  if (!giveBackMetadata(out.Get(), entry, problem)) {
    unlink(temporary.c_str());
    return false;
  }
  if (fsync(out.Get()) != 0 || !out.Close()) {
    problem = failure("Cannot write", temporary, errno);
    unlink(temporary.c_str());
    return false;
  }
  if (const int error = moveWithoutReplacing(temporary, original); error != 0) {
    problem = error == EEXIST ? takenText(original) : failure("Cannot rename", temporary, error);
    unlink(temporary.c_str());
    return false;
  }
  syncDirectory(parent);
  unlink(data.c_str());
  syncDirectory(dir);
  return true;
}

// The data file gets its owner, mode and times while still in the store
// (whose directory only its owner may enter), so one rename finishes the job.
bool moveOutOfStore(const std::string& dir, const std::string& data, int in, const QuarantineEntry& entry,
                    std::string& problem) {
  if (!giveBackMetadata(in, entry, problem)) {
    fchmod(in, kDataMode);
    return false;
  }
  const int error = moveWithoutReplacing(data, entry.OriginalHost);
  if (error == 0) {
    syncDirectory(HostDirectoryOf(entry.OriginalHost));
    syncDirectory(dir);
    return true;
  }
  fchmod(in, kDataMode);
  if (error == EXDEV) return copyOutOfStore(dir, data, in, entry, problem);
  problem = error == EEXIST ? takenText(entry.OriginalHost) : failure("Cannot move", data, error);
  return false;
}

// Never overwrites a user's file, and says so when the place to put it back is gone.
bool originalPlaceFree(const std::string& original, std::string& problem) {
  struct stat there {};
  if (lstat(original.c_str(), &there) == 0) {
    problem = takenText(original);
    return false;
  }
  const int error = errno;
  const std::string parent = HostDirectoryOf(original);
  struct stat folder {};
  if (stat(parent.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) {
    problem = "Not restored: the directory " + PrintableText(parent) + " is gone.";
    return false;
  }
  if (error != ENOENT) {
    problem = failure("Cannot check", original, error);
    return false;
  }
  return true;
}

// For tests only, never set in use: ZORVALIN_TEST_PAUSE_BEFORE_MOVE names a
// FIFO, and each move waits until a writer has opened and closed it, so a
// test changes the tree between the scan and the move every time.
void pauseForTests() {
  const char* fifo = std::getenv("ZORVALIN_TEST_PAUSE_BEFORE_MOVE");
  if (fifo == nullptr || *fifo == '\0') return;
  const Descriptor fd(open(fifo, O_RDONLY | O_CLOEXEC));
  char byte = 0;
  while (fd.Valid() && read(fd.Get(), &byte, 1) > 0) {
  }
}

// A scan of the whole disk meets the store's own files; quarantining one
// would leave its record without data.
bool insideStore(const std::string& dir, int parentFd) {
  struct stat store {};
  struct stat parent {};
  return stat(dir.c_str(), &store) == 0 && fstat(parentFd, &parent) == 0 && SameFile(store, parent);
}

}  // namespace

std::string QuarantineDirectory() {
  if (const char* chosen = std::getenv(kQuarantineVariable); chosen != nullptr && *chosen != '\0') return chosen;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && data[0] == '/')
    return std::string(data) + "/zorvalink/quarantine";
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
    return std::string(home) + "/.local/share/zorvalink/quarantine";
  return "";
}

bool QuarantineFile(const MoveRequest& file, const std::string& virusName, QuarantineEntry& entry,
                    std::string& problem) {
  entry = QuarantineEntry{};
  pauseForTests();
  std::string original;
  if (!absoluteHostPath(file.HostPath, original, problem)) return false;
  ScannedOriginal in;
  if (!OpenScannedOriginal(file, original, in, problem)) return false;
  const std::string dir = QuarantineDirectory();
  if (!makeDirectory(dir, problem)) return false;
  if (insideStore(dir, in.Parent.Get())) {
    problem = PrintableText(original) + " is in the quarantine already.";
    return false;
  }
  // A writer's later lines would be lost with a copy, or land in the store.
  if (!TakeWriteLease(in.File.Get())) {
    problem = "the file is in use: not moved.";
    return false;
  }
  const struct stat& info = in.Info;
  entry.OriginalHost = original;
  entry.OriginalDos = PrintableText(file.DosPath);
  entry.VirusName = PrintableText(virusName);
  entry.QuarantinedAt = static_cast<int64_t>(std::time(nullptr));
  entry.Uid = info.st_uid;
  entry.Gid = info.st_gid;
  entry.Mode = info.st_mode & kPermissionBits;
  entry.ModifiedNs = Nanoseconds(info.st_mtim);
  entry.AccessedNs = Nanoseconds(info.st_atim);
  entry.Size = static_cast<uint64_t>(info.st_size);
  if (!createRecord(dir, entry, problem)) return false;
  const MoveResult result = moveIntoStore(dir, original, in, entry, problem);
  GiveBackLease(in.File.Get());
  if (result == MoveResult::LeftInPlace) removeRecord(dir, entry.Number);
  return result == MoveResult::Moved;
}

bool QuarantineFile(const std::string& hostPath, const std::string& dosPath, const std::string& virusName,
                    QuarantineEntry& entry, std::string& problem) {
  return QuarantineFile(MoveRequest{hostPath, dosPath, {}, {}}, virusName, entry, problem);
}

bool ListQuarantine(std::vector<QuarantineEntry>& entries, std::string& problem) {
  entries.clear();
  const std::string dir = QuarantineDirectory();
  if (dir.empty()) {
    problem = noDirectoryText();
    return false;
  }
  struct stat info {};
  if (stat(dir.c_str(), &info) != 0 && errno == ENOENT) return true;
  std::set<int> numbers;
  if (!numbersInDirectory(dir, {".rec"}, numbers, problem)) return false;
  for (const int number : numbers) {
    QuarantineEntry entry;
    bool missing = false;
    std::string why;
    struct stat data {};
    if (!readRecord(dir, number, entry, missing, why)) {
      if (missing) continue;  // restored by another run since the directory was read
      entry = QuarantineEntry{};
      entry.Number = number;
      entry.Damaged = true;
      entry.Problem = why;
    } else if (lstat(entryPath(dir, number, ".dat").c_str(), &data) != 0 || !S_ISREG(data.st_mode)) {
      entry.Damaged = true;
      entry.Problem = "its data file is missing";
    }
    entries.push_back(std::move(entry));
  }
  return true;
}

bool RestoreFromQuarantine(int number, QuarantineEntry& entry, std::string& problem) {
  entry = QuarantineEntry{};
  const std::string dir = QuarantineDirectory();
  if (dir.empty()) {
    problem = noDirectoryText();
    return false;
  }
  const std::string named = "Entry " + std::to_string(number);
  bool missing = true;
  std::string why;
  if (number < 1 || number > kMaxNumber || !readRecord(dir, number, entry, missing, why)) {
    problem = missing ? "No entry " + std::to_string(number) + " in the quarantine."
                      : named + " cannot be restored: " + why + ".";
    return false;
  }
  if (!originalPlaceFree(entry.OriginalHost, problem)) return false;
  const std::string data = entryPath(dir, number, ".dat");
  HostFileRead opened;
  const Descriptor in = OpenHostFile(data, opened);
  if (!in.Valid()) {
    problem = named + " cannot be restored: its data file is missing.";
    return false;
  }
  if (!moveOutOfStore(dir, data, in.Get(), entry, problem)) return false;
  removeRecord(dir, number);
  return true;
}
