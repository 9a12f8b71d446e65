#include "outside/quarantine/quarantine.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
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
#include "outside/quarantine/quarantine_data.h"
#include "outside/quarantine/quarantine_place.h"
#include "outside/quarantine/quarantine_record.h"
#include "outside/quarantine/scanned.h"
#include "screen/text.h"

namespace {

constexpr int kMaxNumber = 999999999;
constexpr int kMaxNumberTries = 1000;
constexpr size_t kCopyChunk = 64 * 1024;
constexpr mode_t kPermissionBits = 07777;
constexpr mode_t kDataMode = 0600;  // the data file holds a virus
constexpr mode_t kSetIdBits = S_ISUID | S_ISGID;
constexpr int64_t kNanosecondsPerSecond = 1000000000;

std::string failure(const std::string& what, const std::string& path, int error) {
  return what + " " + HostPathText(path) + ": " + std::strerror(error);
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

// Creates the store when missing and refuses one that another user could
// change: records are trusted, and data written, only there.
bool makeDirectory(const std::string& dir, std::string& problem) {
  if (dir.empty()) {
    problem = noDirectoryText();
    return false;
  }
  Descriptor fd;
  bool missing = false;
  return OpenQuarantinePlace(dir, true, fd, missing, problem);
}

// The store as it is, for reading its entries; `missing` when there is none yet.
bool trustedStore(const std::string& dir, bool& missing, std::string& problem) {
  missing = false;
  if (dir.empty()) {
    problem = noDirectoryText();
    return false;
  }
  Descriptor fd;
  return OpenQuarantinePlace(dir, false, fd, missing, problem) || missing;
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
// `held` keeps the record locked until the data is in: a record without
// data and without a lock is what a stopped run left.
bool createRecord(const std::string& dir, QuarantineEntry& entry, Descriptor& held, std::string& problem) {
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
    if (flock(fd.Get(), LOCK_EX) != 0 || !WriteAll(fd.Get(), QuarantineRecordText(entry)) || fsync(fd.Get()) != 0) {
      problem = failure("Cannot write", path, errno);
      unlink(path.c_str());
      return false;
    }
    syncDirectory(dir);
    held = std::move(fd);
    return true;
  }
  problem = "No free entry number in the quarantine directory " + HostPathText(dir);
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
    problem = failure("Cannot copy " + HostPathText(original) + " to", temporary, errno);
    unlink(temporary.c_str());
    return MoveResult::LeftInPlace;
  }
  struct stat after {};
  if (fstat(in.File.Get(), &after) != 0 || copied != static_cast<uint64_t>(info.st_size) ||
      Nanoseconds(after.st_mtim) != Nanoseconds(info.st_mtim) || after.st_size != info.st_size) {
    problem = HostPathText(original) + " changed while it was being copied; it was left where it is.";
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
    problem = HostPathText(original) + " was replaced while it was being copied; it was left where it is.";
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
                 : HostPathText(original) + " was replaced while it was being quarantined; it was left where it is.";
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

// Rewrites the data just moved in into the sealed form, with the file's
// extended attributes and its set-ID bits, which a restore then finds in
// the data itself. Should this fail, the data stays as the file itself,
// still restorable.
void sealStoredData(const std::string& dir, int in, const QuarantineEntry& entry) {
  const std::string temporary = entryPath(dir, entry.Number, ".tmp");
  Descriptor out(open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kDataMode));
  if (!out.Valid()) return;
  uint64_t copied = 0;
  std::string attribute;
  const bool sealed = WriteSealed(in, out.Get(), entry.Mode & kSetIdBits, copied) && copied == entry.Size &&
                      CopyExtendedAttributes(in, out.Get(), true, attribute) && fsync(out.Get()) == 0 &&
                      out.Close() && rename(temporary.c_str(), entryPath(dir, entry.Number, ".dat").c_str()) == 0;
  if (!sealed) {
    unlink(temporary.c_str());
    return;
  }
  syncDirectory(dir);
}

// ---- Putting data back ----

std::string takenText(const std::string& original) {
  return "Not restored: something is already at " + HostPathText(original) + "; move it away first.";
}

void syncDirectoryAt(int parent) {
  Descriptor fd(openat(parent, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.Valid()) fsync(fd.Get());
}

// The set-ID bits and file capabilities come back only when the data
// itself still carries them and this user wrote it: a record is only text,
// and alone it never grants them.
mode_t grantedMode(const QuarantineEntry& entry, const struct stat& data, mode_t sealedSetId) {
  const mode_t setId = data.st_uid == geteuid() ? entry.Mode & sealedSetId & kSetIdBits : 0;
  return static_cast<mode_t>((entry.Mode & ~kSetIdBits) | setId);
}

// The owner first, since a change of owner clears set-ID bits and file
// capabilities; the times last.
bool giveBackMetadata(int data, const struct stat& dataInfo, mode_t sealedSetId, int fd, const QuarantineEntry& entry,
                      std::string& problem) {
  const auto cannot = [&](const std::string& what) {
    problem = failure("Cannot give back the " + what + " of", entry.OriginalHost, errno);
    return false;
  };
  if (fchown(fd, entry.Uid, entry.Gid) != 0) return cannot("owner");
  if (fchmod(fd, grantedMode(entry, dataInfo, sealedSetId)) != 0) return cannot("mode");
  std::string attribute;
  if (!CopyExtendedAttributes(data, fd, dataInfo.st_uid == geteuid(), attribute))
    return cannot("extended attribute " + PrintableText(attribute));
  const timespec times[2] = {timespecOf(entry.AccessedNs), timespecOf(entry.ModifiedNs)};
  if (futimens(fd, times) != 0) return cannot("times");
  return true;
}

// Fills `out` with the file as it was, its owner, mode, attributes and
// times included, and makes it durable.
bool writeRestored(int data, const struct stat& dataInfo, int out, const QuarantineEntry& entry,
                   std::string& problem) {
  uint64_t copied = 0;
  mode_t sealedSetId = 0;
  if (!WriteUnsealed(data, out, copied, sealedSetId)) {
    problem = failure("Cannot copy the quarantined data of", entry.OriginalHost, errno);
    return false;
  }
  if (!giveBackMetadata(data, dataInfo, sealedSetId, out, entry, problem)) return false;
  if (fsync(out) != 0) {
    problem = failure("Cannot write", entry.OriginalHost, errno);
    return false;
  }
  return true;
}

// Moves into the directory held open without replacing anything; 0 or an errno.
int placeWithoutReplacing(const std::string& from, int parent, const std::string& name) {
  if (renameat2(AT_FDCWD, from.c_str(), parent, name.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  if (linkat(AT_FDCWD, from.c_str(), parent, name.c_str(), 0) != 0) return errno;
  unlink(from.c_str());
  return 0;
}

// Another file system: the copy is made there as a file without a name,
// which a stopped run cannot leave behind, and is named last, never over
// anything.
bool restoreAcross(int data, const struct stat& dataInfo, int parent, const std::string& name,
                   const QuarantineEntry& entry, std::string& problem) {
  Descriptor out(openat(parent, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, kDataMode));
  if (!out.Valid()) {
    problem = failure("Cannot create a file in", HostDirectoryOf(entry.OriginalHost), errno);
    return false;
  }
  if (!writeRestored(data, dataInfo, out.Get(), entry, problem)) return false;
  const std::string self = "/proc/self/fd/" + std::to_string(out.Get());
  if (linkat(AT_FDCWD, self.c_str(), parent, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
    problem = errno == EEXIST ? takenText(entry.OriginalHost) : failure("Cannot create", entry.OriginalHost, errno);
    return false;
  }
  return true;
}

// The file is made again inside the store and renamed across into the
// directory held open, so a stopped restore leaves nothing outside the
// store, and the next restore of the entry removes what it left inside.
bool putBack(const std::string& dir, int data, const struct stat& dataInfo, int parent, const std::string& name,
             const QuarantineEntry& entry, std::string& problem) {
  const std::string temporary = entryPath(dir, entry.Number, ".tmp");
  unlink(temporary.c_str());
  Descriptor out(open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kDataMode));
  if (!out.Valid()) {
    problem = failure("Cannot create", temporary, errno);
    return false;
  }
  if (!writeRestored(data, dataInfo, out.Get(), entry, problem) || !out.Close()) {
    if (problem.empty()) problem = failure("Cannot write", temporary, errno);
    unlink(temporary.c_str());
    return false;
  }
  const int error = placeWithoutReplacing(temporary, parent, name);
  if (error == 0) return true;
  unlink(temporary.c_str());
  if (error == EXDEV) return restoreAcross(data, dataInfo, parent, name, entry, problem);
  problem = error == EEXIST ? takenText(entry.OriginalHost) : failure("Cannot move", temporary, error);
  return false;
}

// A record whose data never came while the file is still where it was: a
// run stopped between the two steps. A run still at work holds the
// record's lock; without it, removing the record loses nothing.
bool leftByStoppedRun(const std::string& dir, const QuarantineEntry& entry) {
  struct stat original {};
  struct stat data {};
  if (lstat(entry.OriginalHost.c_str(), &original) != 0) return false;
  const std::string record = entryPath(dir, entry.Number, ".rec");
  Descriptor fd(open(record.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.Valid() || flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) return false;
  if (lstat(entryPath(dir, entry.Number, ".dat").c_str(), &data) == 0) return false;
  unlink(entryPath(dir, entry.Number, ".tmp").c_str());
  unlink(record.c_str());
  syncDirectory(dir);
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
    problem = HostPathText(original) + " is in the quarantine already.";
    return false;
  }
  // A writer's later lines would be lost with a copy, or land in the store.
  if (!TakeMoveLease(in.File.Get())) {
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
  Descriptor recordLock;
  if (!createRecord(dir, entry, recordLock, problem)) return false;
  const MoveResult result = moveIntoStore(dir, original, in, entry, problem);
  GiveBackLease(in.File.Get());
  if (result == MoveResult::LeftInPlace) removeRecord(dir, entry.Number);
  if (result == MoveResult::Moved) sealStoredData(dir, in.File.Get(), entry);
  return result == MoveResult::Moved;
}

bool QuarantineFile(const std::string& hostPath, const std::string& dosPath, const std::string& virusName,
                    QuarantineEntry& entry, std::string& problem) {
  return QuarantineFile(MoveRequest{hostPath, dosPath, {}, {}}, virusName, entry, problem);
}

bool QuarantineUsable(std::string& problem) {
  const std::string dir = QuarantineDirectory();
  bool missing = false;
  return dir.empty() || trustedStore(dir, missing, problem);
}

bool ListQuarantine(std::vector<QuarantineEntry>& entries, std::string& problem) {
  entries.clear();
  const std::string dir = QuarantineDirectory();
  bool missing = false;
  if (!trustedStore(dir, missing, problem)) return false;
  if (missing) return true;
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
      entry.Tidied = leftByStoppedRun(dir, entry);
      entry.Damaged = !entry.Tidied;
      entry.Problem = "its data file is missing";
    }
    entries.push_back(std::move(entry));
  }
  return true;
}

bool RestoreFromQuarantine(int number, QuarantineEntry& entry, std::string& problem) {
  entry = QuarantineEntry{};
  const std::string dir = QuarantineDirectory();
  bool storeMissing = false;
  if (!trustedStore(dir, storeMissing, problem)) return false;
  const std::string named = "Entry " + std::to_string(number);
  bool missing = true;
  std::string why;
  if (storeMissing || number < 1 || number > kMaxNumber || !readRecord(dir, number, entry, missing, why)) {
    problem = missing ? "No entry " + std::to_string(number) + " in the quarantine."
                      : named + " cannot be restored: " + why + ".";
    return false;
  }
  Descriptor parent;
  std::string name;
  if (!OpenRestorePlace(entry.OriginalHost, entry.Uid, parent, name, problem)) return false;
  struct stat there {};
  const int looked = fstatat(parent.Get(), name.c_str(), &there, AT_SYMLINK_NOFOLLOW);
  if (looked == 0 || errno != ENOENT) {
    problem = looked == 0 ? takenText(entry.OriginalHost) : failure("Cannot check", entry.OriginalHost, errno);
    return false;
  }
  const std::string data = entryPath(dir, number, ".dat");
  HostFileRead opened;
  const Descriptor in = OpenHostFile(data, opened);
  struct stat dataInfo {};
  if (!in.Valid() || fstat(in.Get(), &dataInfo) != 0) {
    problem = named + " cannot be restored: its data file is missing.";
    return false;
  }
  if (!putBack(dir, in.Get(), dataInfo, parent.Get(), name, entry, problem)) return false;
  syncDirectoryAt(parent.Get());
  unlink(data.c_str());
  removeRecord(dir, number);
  return true;
}
