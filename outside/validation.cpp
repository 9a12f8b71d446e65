/*
 * Records the SHA-256 digest and size of files in text check files and later compares the files
 * with them. A run begins with StartValidation, takes files one at a time through ValidateFile and
 * ends with FinishValidation, which writes what is still held and frees the run. Check files kept
 * per directory are loaded when the walk enters a directory and written when it leaves, so the
 * files of one directory should come together. A named check file stays in memory for the whole
 * run. Only a check file marked Changed is written.
 */
#include "outside/validation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>

#include "dos/files.h"
#include "dos/find.h"
#include "dos/paths.h"
#include "dos/textfile.h"
#include "outside/sha256.h"
#include "screen/text.h"

namespace {

constexpr const char* kAvFileName = "ZVCODES.AV";
constexpr const char* kRdFileName = "ZVCODES.RD";
// Check files are written here first and renamed over the old one.
constexpr const char* kTemporaryFileName = "ZVCODES.$$$";
constexpr const char* kAvHeader = "ZORVALINK VALIDATION AV 1";
constexpr const char* kRdHeader = "ZORVALINK VALIDATION RD 1";
constexpr size_t kMaxCheckFileSize = 64 * 1024 * 1024;
constexpr size_t kMaxExclusionListSize = 1024 * 1024;
constexpr size_t kMaxKeyLength = 1024;
constexpr size_t kDigestLength = 64;
// Permission, set-id and sticky bits; the mask drops the file type from st_mode.
constexpr uint32_t kModeBits = 07777;
constexpr size_t kReadChunk = 64 * 1024;

// The kind picks the header and the line format: Av keeps digest and size, RdAv also mode and
// time.
enum class RecordKind { Av, RdAv };

struct Record {
  std::string Digest;  // 64 lower-case hex digits
  uint64_t Size = 0;
  // Recovery data, kept by RD/AV records only.
  uint32_t Mode = 0;  // permission bits
  int64_t ModifiedSeconds = 0;
  uint32_t ModifiedNanoseconds = 0;
};

// One check file in memory. HostPath is used to open it, DosPath to speak of it in messages; a
// file not yet on disk is simply one with no records.
struct CheckFile {
  RecordKind Kind = RecordKind::Av;
  std::string HostPath, DosPath;
  bool PerDirectory = true;  // removed when left with no records
  bool LeftAlone = false;    // could not be read as a check file, so never written
  bool Changed = false;
  // Taken from the file when it is read, 0644 for a new one; the umask still applies when the
  // replacement is created.
  mode_t Permissions = 0644;
  std::map<std::string, Record> Records;
};

// Missing is kept apart from Unusable: a check file that is not there may be created, one that
// cannot be read must not be overwritten.
enum class ReadResult { Read, Missing, Unusable };

}  // namespace

// The state between calls. Named is set only for the actions on a named file, Av and Rd only for
// those on directory check files, so the two ways never mix in one run.
struct ValidationRun {
  ValidationAction Action = ValidationAction::None;
  std::vector<std::string> Exclusions;
  std::optional<CheckFile> Named;
  std::string NamedAbsolutePath;
  // The directory the walk is in, and its check files once loaded.
  std::string HostDirectory;
  std::optional<CheckFile> Av, Rd;
  ValidationCounts Counts;
  std::vector<std::string> PendingLines;  // about the named check file, said with the first note
  std::vector<std::string> WriteProblems;
};

namespace {

// Reads a regular file that is no link, without waiting on a FIFO or device.
ReadResult readRegularFile(const std::string& hostPath, size_t limit, std::string& bytes, mode_t* permissions) {
  const int fd = open(hostPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? ReadResult::Missing : ReadResult::Unusable;
  struct stat st {};
  // Asked of the open descriptor, not the path, so the answer is about the very file that is read
  // below.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || uint64_t(st.st_size) > limit) {
    close(fd);
    return ReadResult::Unusable;
  }
  if (permissions) *permissions = st.st_mode & kModeBits;
  bytes.clear();
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    // The file may grow after fstat, so the limit is checked again for each chunk.
    if (got < 0 || bytes.size() + size_t(got) > limit) {
      close(fd);
      return ReadResult::Unusable;
    }
    if (got == 0) break;
    bytes.append(buffer, size_t(got));
  }
  close(fd);
  return ReadResult::Read;
}

// The digest, size, mode and time of a file; false when it cannot be read.
bool measureFile(const std::string& hostPath, Record& record) {
  const int fd = open(hostPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return false;
  }
  Sha256 sha;
  Sha256Start(sha);
  std::vector<char> buffer(kReadChunk);
  uint64_t size = 0;
  for (;;) {
    const ssize_t got = read(fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      close(fd);
      return false;
    }
    if (got == 0) break;
    Sha256Add(sha, buffer.data(), size_t(got));
    // Counted from the bytes read, not taken from st_size, so digest and size describe the same
    // data even if the file changes meanwhile.
    size += uint64_t(got);
  }
  close(fd);
  record.Digest = Sha256Hex(Sha256Finish(sha));
  record.Size = size;
  record.Mode = st.st_mode & kModeBits;
  record.ModifiedSeconds = st.st_mtim.tv_sec;
  record.ModifiedNanoseconds = uint32_t(st.st_mtim.tv_nsec);
  return true;
}

// ---- Record lines ---------------------------------------------------------

bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }
bool isHexDigit(char ch) { return isDigit(ch) || (ch >= 'a' && ch <= 'f'); }

// Takes the text up to the next space (or the end) off the front of `line`.
std::string_view takeField(std::string_view& line) {
  const size_t space = line.find(' ');
  const std::string_view field = line.substr(0, space);
  // Two spaces in a row leave an empty field, which the digest and number checks refuse.
  line = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
  return field;
}

bool parseNumber(std::string_view text, unsigned base, uint64_t max, uint64_t& value) {
  if (text.empty() || text.size() > 20) return false;
  value = 0;
  for (char ch : text) {
    const unsigned digit = unsigned(ch - '0');
    // Tests before multiplying, so value cannot overflow. With base 8 and max 07777 (4095), value
    // 511 and digit 7 pass, as (4095 - 7) / 8 is 511, and give 4095; one more digit is refused.
    if (!isDigit(ch) || digit >= base || value > (max - digit) / base) return false;
    value = value * base + digit;
  }
  return true;
}

// "SECONDS.NANOSECONDS", the seconds perhaps negative.
bool parseTime(std::string_view text, int64_t& seconds, uint32_t& nanoseconds) {
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) text.remove_prefix(1);
  const size_t dot = text.find('.');
  // Exactly nine digits must follow the dot: ".5" would otherwise be read as 5 nanoseconds instead
  // of half a second.
  if (dot == std::string_view::npos || text.size() - dot - 1 != 9) return false;
  uint64_t whole = 0, part = 0;
  if (!parseNumber(text.substr(0, dot), 10, uint64_t(INT64_MAX), whole) ||
      !parseNumber(text.substr(dot + 1), 10, 999999999, part))
    return false;
  // The sign covers the seconds only and the nanoseconds count forward, as in a timespec:
  // "-5.250000000" is 4.75 seconds before the epoch.
  seconds = negative ? -int64_t(whole) : int64_t(whole);
  nanoseconds = uint32_t(part);
  return true;
}

// A key holds no control byte, so a record stays one line.
bool validKey(std::string_view key) {
  if (key.empty() || key.size() > kMaxKeyLength) return false;
  // Read as unsigned, so the bytes from 0x80 up in national names pass; as negative values they
  // would fall below 0x20.
  for (unsigned char ch : key)
    if (ch < 0x20 || ch == 0x7F) return false;
  return true;
}

// Applied both to keys read from a check file and to names looked up, so a record is found
// whatever the case of either.
std::string keyOf(std::string_view name) { return UpperCaseNational(name); }

// AV: "DIGEST SIZE KEY"; RD/AV: "DIGEST SIZE MODE SECONDS.NANOSECONDS KEY".
// The key comes last, so it may hold spaces.
bool parseRecordLine(std::string_view line, RecordKind kind, std::string& key, Record& record) {
  // Each takeField shortens the line, so the calls must follow the order of the fields; what is
  // left at the end is the key, spaces included.
  const std::string_view digest = takeField(line);
  if (digest.size() != kDigestLength) return false;
  for (char ch : digest)
    if (!isHexDigit(ch)) return false;
  record.Digest = std::string(digest);
  if (!parseNumber(takeField(line), 10, UINT64_MAX, record.Size)) return false;
  if (kind == RecordKind::RdAv) {
    uint64_t mode = 0;
    if (!parseNumber(takeField(line), 8, kModeBits, mode)) return false;
    record.Mode = uint32_t(mode);
    if (!parseTime(takeField(line), record.ModifiedSeconds, record.ModifiedNanoseconds)) return false;
  }
  if (!validKey(line)) return false;
  key = keyOf(line);
  return true;
}

std::string recordLine(const std::string& key, const Record& record, RecordKind kind) {
  std::string line = record.Digest + " " + std::to_string(record.Size) + " ";
  if (kind == RecordKind::RdAv) {
    char recovery[64];
    const bool negative = record.ModifiedSeconds < 0;
    // Negating as unsigned also works for the lowest int64_t, whose positive value does not fit
    // the signed type. For -5 the cast gives 2^64 - 5, and 0 minus that wraps to 5.
    const uint64_t seconds = negative ? 0 - uint64_t(record.ModifiedSeconds) : uint64_t(record.ModifiedSeconds);
    // The padding to nine digits is what parseTime asks for: 5 nanoseconds become "000000005". The
    // text takes at most 36 characters, well within the buffer.
    snprintf(recovery, sizeof recovery, "%04o %s%llu.%09u ", unsigned(record.Mode), negative ? "-" : "",
             static_cast<unsigned long long>(seconds), unsigned(record.ModifiedNanoseconds));
    line += recovery;
  }
  return line + key;
}

const char* headerOf(RecordKind kind) { return kind == RecordKind::Av ? kAvHeader : kRdHeader; }

// ---- Check files ----------------------------------------------------------

// The lines of a check file: LF ends a line, a CR before it is dropped, and
// Ctrl-Z ends the text as a DOS editor may have left it.
std::vector<std::string_view> checkFileLines(std::string_view text) {
  text = text.substr(0, text.find('\x1A'));
  std::vector<std::string_view> lines;
  // A final LF adds no empty line, but blank lines in between are kept, so an index still tells
  // the line number.
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return lines;
}

void parseCheckFile(std::string_view text, CheckFile& file, std::vector<std::string>& lines) {
  const std::vector<std::string_view> all = checkFileLines(text);
  // The header must fit the kind, so an AV file under the RD name is refused, and so is a file
  // that exists but is empty.
  if (all.empty() || all[0] != headerOf(file.Kind)) {
    file.LeftAlone = true;
    lines.push_back(file.DosPath + " is not a check file of this version; left alone");
    return;
  }
  size_t damaged = 0, firstDamaged = 0;
  for (size_t i = 1; i < all.size(); ++i) {
    std::string key;
    Record record;
    if (all[i].empty()) continue;
    if (parseRecordLine(all[i], file.Kind, key, record)) {
      // When a key occurs twice, the later line wins.
      file.Records[key] = record;
    } else if (damaged++ == 0) {
      firstDamaged = i + 1;
    }
  }
  if (damaged == 1)
    lines.push_back(file.DosPath + " line " + std::to_string(firstDamaged) + " is damaged and left out");
  else if (damaged > 1)
    lines.push_back(file.DosPath + " has " + std::to_string(damaged) + " damaged lines (first " +
                    std::to_string(firstDamaged) + "), left out");
}

// False when the file is there but cannot be read; `lines` then says so.
bool loadCheckFile(CheckFile& file, std::vector<std::string>& lines) {
  std::string text;
  switch (readRegularFile(file.HostPath, kMaxCheckFileSize, text, &file.Permissions)) {
    case ReadResult::Missing:
      // No file yet is a good start: no records, and the default permissions stay.
      return true;
    case ReadResult::Unusable:
      file.LeftAlone = true;
      lines.push_back(file.DosPath + " cannot be read; left alone");
      return false;
    case ReadResult::Read:
      break;
  }
  parseCheckFile(text, file, lines);
  return !file.LeftAlone;
}

// "/a/b" gives "/a", "/b" gives "/" and "b" gives ".". The result is never empty, which lets an
// empty HostDirectory stand for no directory.
std::string directoryOfHostPath(const std::string& hostPath) {
  const size_t slash = hostPath.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : hostPath.substr(0, slash);
}

std::string hostPathIn(const std::string& directory, const char* name) {
  return directory == "/" ? std::string("/") + name : directory + "/" + name;
}

// write may take only part of the bytes, so the rest is offered again; a result of 0 counts as
// failure, or the loop might never end.
bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes.remove_prefix(size_t(put));
  }
  return true;
}

// Writes the text beside the file and renames it over, so a failure leaves
// the old file whole; errno tells why on false.
bool replaceFile(const std::string& hostPath, std::string_view text, mode_t permissions) {
  // It must lie in the same directory, since rename cannot cross file systems.
  const std::string temporary = hostPathIn(directoryOfHostPath(hostPath), kTemporaryFileName);
  // O_EXCL makes open fail on a name already taken, so only a fresh file is ever written to.
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, permissions);
  if (fd < 0 && errno == EEXIST) {
    // Left by a run that was broken off.
    unlink(temporary.c_str());
    fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, permissions);
  }
  if (fd < 0) return false;
  // The data goes to disk before the rename; otherwise a crash could leave the new name on an
  // unfinished file.
  const bool written = writeAll(fd, text) && fsync(fd) == 0;
  const int writeError = errno;
  // The descriptor is closed in every case, but the rename is reached only when writing and
  // closing both worked.
  if (close(fd) != 0 || !written || rename(temporary.c_str(), hostPath.c_str()) != 0) {
    // The close may have changed errno, so a write error comes from the saved copy; unlink may
    // change it again, hence the restore below.
    const int error = written ? errno : writeError;
    unlink(temporary.c_str());
    errno = error;
    return false;
  }
  return true;
}

// Check runs never set Changed and so write nothing. A directory's check file left without records
// is deleted, while a named one is written with its header alone.
void writeCheckFile(const CheckFile& file, std::vector<std::string>& problems) {
  if (!file.Changed || file.LeftAlone) return;
  if (file.PerDirectory && file.Records.empty()) {
    if (unlink(file.HostPath.c_str()) != 0 && errno != ENOENT)
      problems.push_back(file.DosPath + " cannot be removed: " + std::strerror(errno));
    return;
  }
  std::vector<std::string> lines{headerOf(file.Kind)};
  // The map yields the keys in order, so the same records give the same text whatever order the
  // files came in.
  for (const auto& [key, record] : file.Records) lines.push_back(recordLine(key, record, file.Kind));
  if (!replaceFile(file.HostPath, DosText(lines), file.Permissions))
    problems.push_back(file.DosPath + " cannot be written: " + std::strerror(errno));
}

// ---- The walk ---------------------------------------------------------------

bool usesAvFile(ValidationAction action) {
  return action == ValidationAction::CheckAv || action == ValidationAction::CheckAll ||
         action == ValidationAction::AddAv || action == ValidationAction::RemoveAv;
}

bool usesRdFile(ValidationAction action) {
  return action == ValidationAction::CheckAll || action == ValidationAction::AddRdAv ||
         action == ValidationAction::RemoveRdAv || action == ValidationAction::FindUncertified;
}

bool usesNamedFile(ValidationAction action) {
  return action == ValidationAction::CheckNamed || action == ValidationAction::AddNamed ||
         action == ValidationAction::RemoveNamed;
}

// RemoveNamed is left out because the answer is used only on entering a directory, where a named
// check file plays no part.
bool isRemove(ValidationAction action) {
  return action == ValidationAction::RemoveAv || action == ValidationAction::RemoveRdAv;
}

// A record of a file that is gone has nothing left to remove it by, so a
// remove run drops those too.
void dropRecordsOfLostFiles(CheckFile& file, const std::string& dosDirectory, ValidationCounts& counts) {
  // The prefix ends in a backslash and the keys are bare names, so joining them gives a DOS path:
  // "C:\DOS\" and "X.COM". Without a prefix no file could be looked for, and every record would
  // seem lost.
  if (dosDirectory.empty()) return;
  for (auto it = file.Records.begin(); it != file.Records.end();) {
    if (RegularFileExists(dosDirectory + it->first)) {
      ++it;
      continue;
    }
    it = file.Records.erase(it);
    file.Changed = true;
    ++counts.Removed;
  }
}

// Writes and forgets the check files of the current directory; does nothing when none are loaded.
// Write failures are gathered for FinishValidation to report, and a directory entered again is
// loaded afresh from disk.
void leaveDirectory(ValidationRun& run) {
  for (std::optional<CheckFile>* file : {&run.Av, &run.Rd}) {
    if (!*file) continue;
    writeCheckFile(**file, run.WriteProblems);
    file->reset();
  }
  run.HostDirectory.clear();
}

CheckFile directoryCheckFile(RecordKind kind, const std::string& hostDirectory, const std::string& dosPrefix) {
  CheckFile file;
  file.Kind = kind;
  const char* name = kind == RecordKind::Av ? kAvFileName : kRdFileName;
  file.HostPath = hostPathIn(hostDirectory, name);
  file.DosPath = dosPrefix + name;
  return file;
}

void enterDirectory(ValidationRun& run, const std::string& hostDirectory, const std::string& dosPrefix,
                    std::vector<std::string>& lines) {
  // Called for every file; only the first of a directory gets past here. Reloading for each would
  // lose the records added since.
  if (run.HostDirectory == hostDirectory) return;
  leaveDirectory(run);
  run.HostDirectory = hostDirectory;
  if (usesAvFile(run.Action)) run.Av = directoryCheckFile(RecordKind::Av, hostDirectory, dosPrefix);
  if (usesRdFile(run.Action)) run.Rd = directoryCheckFile(RecordKind::RdAv, hostDirectory, dosPrefix);
  // Records of lost files are dropped only after a good load, so a check file left alone is not
  // touched.
  for (std::optional<CheckFile>* file : {&run.Av, &run.Rd})
    if (*file && loadCheckFile(**file, lines) && isRemove(run.Action))
      dropRecordsOfLostFiles(**file, dosPrefix, run.Counts);
}

std::string changedLine(const std::string& dosPath, const Record& was, const Record& now, RecordKind kind) {
  std::string line = dosPath + " has been changed since its validation code was added";
  if (kind == RecordKind::Av) return line;
  // Called only when digest or size differs, so equal sizes mean other contents. A file grown from
  // 100 to 120 bytes with a new time and the old mode gives "(size, time)".
  std::vector<std::string> what{was.Size != now.Size ? "size" : "contents"};
  if (was.ModifiedSeconds != now.ModifiedSeconds || was.ModifiedNanoseconds != now.ModifiedNanoseconds)
    what.push_back("time");
  if (was.Mode != now.Mode) what.push_back("mode");
  line += " (";
  for (size_t i = 0; i < what.size(); ++i) line += (i ? ", " : "") + what[i];
  return line + ")";
}

std::string unreadableLine(const std::string& dosPath) {
  return dosPath + " cannot be read for its validation code";
}

// Found is null when File has no record of the file, and File is null only where Found is too.
// Both point into the run, so records must not be erased while a lookup is in use.
struct Lookup {
  const CheckFile* File;
  const Record* Found;
};

// Counts a file once, as missing, changed or verified, however many check files know it; one that
// cannot be read is counted nowhere and becomes a problem note.
void checkFile(ValidationRun& run, const std::vector<Lookup>& lookups, const std::string& hostPath,
               const std::string& dosPath, ValidationNote& note) {
  std::vector<Lookup> found;
  for (const Lookup& lookup : lookups)
    if (lookup.Found) found.push_back(lookup);
  if (found.empty()) {
    ++run.Counts.Missing;
    return;
  }
  Record now;
  if (!measureFile(hostPath, now)) {
    note.Line = unreadableLine(dosPath);
    note.Problem = true;
    return;
  }
  for (const Lookup& lookup : found) {
    // Time and mode are not compared here: a file merely touched still verifies. The first record
    // that differs settles the matter.
    if (lookup.Found->Digest == now.Digest && lookup.Found->Size == now.Size) continue;
    ++run.Counts.Changed;
    note.Line = changedLine(dosPath, *lookup.Found, now, lookup.File->Kind);
    note.Problem = true;
    return;
  }
  ++run.Counts.Verified;
}

bool excluded(const ValidationRun& run, std::string_view name) {
  for (const std::string& pattern : run.Exclusions)
    if (WildcardMatch(pattern, name)) return true;
  return false;
}

void addRecord(ValidationRun& run, CheckFile& file, const std::string& key, const std::string& hostPath,
               const std::string& dosPath, ValidationNote& note) {
  // Nothing is said here, as the load has already reported why the check file is left alone.
  if (file.LeftAlone) return;
  Record now;
  if (!measureFile(hostPath, now)) {
    note.Line = unreadableLine(dosPath);
    note.Problem = true;
    return;
  }
  // Such a key would be refused as a damaged line at the next load.
  if (!validKey(key)) {
    note.Line = dosPath + " has a name no check file can hold";
    note.Problem = true;
    return;
  }
  // Replaces a record already there, so adding again renews it and still counts as added.
  file.Records[key] = now;
  file.Changed = true;
  ++run.Counts.Added;
}

void removeRecord(ValidationRun& run, CheckFile& file, const std::string& key) {
  // With no record to erase, Changed stays as it was and the check file is not rewritten for
  // nothing.
  if (file.LeftAlone || file.Records.erase(key) == 0) return;
  file.Changed = true;
  ++run.Counts.Removed;
}

const Record* recordFor(const std::optional<CheckFile>& file, const std::string& key) {
  if (!file) return nullptr;
  const auto it = file->Records.find(key);
  return it == file->Records.end() ? nullptr : &it->second;
}

void findUncertified(ValidationRun& run, const std::string& key, const std::string& dosPath,
                     ValidationNote& note) {
  // Only the RD records count here; with that check file absent or left alone, every file is
  // reported.
  if (recordFor(run.Rd, key)) return;
  ++run.Counts.Missing;
  note.Line = dosPath + " has no validation code";
  note.Problem = true;
}

bool loadExclusionList(const std::string& hostPath, std::vector<std::string>& patterns, std::string& problem) {
  std::string text;
  // Unlike a check file, a list that is missing is an error too, as the caller asked for it by
  // name.
  if (readRegularFile(hostPath, kMaxExclusionListSize, text, nullptr) != ReadResult::Read) {
    problem = "The exclusion list " + hostPath + " cannot be read";
    return false;
  }
  for (std::string line : SplitTextLines(text)) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) continue;
    // Trims both ends: in " *.SYS " the text runs from 1 to 5, so five characters are kept. Blanks
    // inside a pattern stay.
    line = line.substr(start, line.find_last_not_of(" \t") - start + 1);
    patterns.push_back(keyOf(line));
  }
  return true;
}

bool loadNamedCheckFile(ValidationRun& run, const std::string& hostPath, std::string& problem) {
  CheckFile file;
  // A named check file uses the RD format under every action.
  file.Kind = RecordKind::RdAv;
  file.PerDirectory = false;
  file.HostPath = hostPath;
  file.DosPath = HostToDos(hostPath);
  if (file.DosPath.empty()) file.DosPath = hostPath;
  struct stat st {};
  // Only adding may start without the file; checking or removing against nothing is refused.
  if (lstat(hostPath.c_str(), &st) != 0 && run.Action != ValidationAction::AddNamed) {
    problem = file.DosPath + " cannot be found";
    return false;
  }
  std::vector<std::string> lines;
  // Here an unusable check file stops the run before it starts, while in a directory it is only
  // left alone and the walk goes on.
  if (!loadCheckFile(file, lines)) {
    problem = lines.empty() ? file.DosPath + " cannot be read" : lines.front();
    return false;
  }
  run.PendingLines = std::move(lines);
  // Lets ValidateFile recognise the check file itself when the walk meets it, by whatever relative
  // path.
  run.NamedAbsolutePath = AbsoluteHostPath(hostPath);
  run.Named = std::move(file);
  return true;
}

}  // namespace

// On failure returns null with the reason in problem. Otherwise the caller owns the run and must
// hand it to FinishValidation, or changes still in memory are lost.
ValidationRun* StartValidation(ValidationAction action, const std::string& namedCheckFile,
                               const std::string& exclusionList, std::string& problem) {
  auto run = std::make_unique<ValidationRun>();
  run->Action = action;
  if (!exclusionList.empty() && !loadExclusionList(exclusionList, run->Exclusions, problem)) return nullptr;
  if (usesNamedFile(action)) {
    if (namedCheckFile.empty()) {
      problem = "No check file was named";
      return nullptr;
    }
    if (!loadNamedCheckFile(*run, namedCheckFile, problem)) return nullptr;
  }
  return run.release();
}

ValidationNote ValidateFile(ValidationRun& run, const std::string& hostPath, const std::string& dosPath) {
  ValidationNote note;
  note.CheckFileLines = std::move(run.PendingLines);
  // A moved-from vector may hold anything, so it is emptied to keep the lines from being said
  // twice.
  run.PendingLines.clear();
  const size_t backslash = dosPath.rfind('\\');
  // The prefix keeps its backslash: "C:\DOS\X.COM" splits into "C:\DOS\" and "X.COM".
  const std::string dosPrefix = backslash == std::string::npos ? std::string() : dosPath.substr(0, backslash + 1);
  const std::string name = dosPath.substr(dosPrefix.size());
  if (run.Action == ValidationAction::None || IsCheckFileName(name)) return note;
  if (run.Named && AbsoluteHostPath(hostPath) == run.NamedAbsolutePath) return note;
  // Must come before the switch, whose cases dereference run.Av and run.Rd; entering the directory
  // fills the ones the action uses.
  if (usesAvFile(run.Action) || usesRdFile(run.Action))
    enterDirectory(run, directoryOfHostPath(hostPath), dosPrefix, note.CheckFileLines);
  // A named check file covers many directories, so its keys are whole DOS paths; in a directory's
  // own file the bare name is enough.
  const std::string key = keyOf(run.Named ? dosPath : name);
  switch (run.Action) {
    case ValidationAction::CheckAv:
    case ValidationAction::CheckAll:
      // The RD record goes first, so when both differ the note is the fuller one, with size, time
      // and mode.
      checkFile(run, {{run.Rd ? &*run.Rd : nullptr, recordFor(run.Rd, key)},
                      {run.Av ? &*run.Av : nullptr, recordFor(run.Av, key)}},
                hostPath, dosPath, note);
      break;
    case ValidationAction::CheckNamed:
      checkFile(run, {{&*run.Named, recordFor(run.Named, key)}}, hostPath, dosPath, note);
      break;
    case ValidationAction::AddAv:
      if (!excluded(run, name)) addRecord(run, *run.Av, key, hostPath, dosPath, note);
      break;
    case ValidationAction::AddRdAv:
      if (!excluded(run, name)) addRecord(run, *run.Rd, key, hostPath, dosPath, note);
      break;
    case ValidationAction::AddNamed:
      if (!excluded(run, name)) addRecord(run, *run.Named, key, hostPath, dosPath, note);
      break;
    case ValidationAction::RemoveAv:
      // Exclusions are not asked when removing, so a record can go even if its name is now
      // excluded.
      removeRecord(run, *run.Av, key);
      break;
    case ValidationAction::RemoveRdAv:
      removeRecord(run, *run.Rd, key);
      break;
    case ValidationAction::RemoveNamed:
      removeRecord(run, *run.Named, key);
      break;
    case ValidationAction::FindUncertified:
      findUncertified(run, key, dosPath, note);
      break;
    case ValidationAction::None:
      break;
  }
  return note;
}

// Writes the last directory's check files and the named one, then frees the run, even when writing
// fails. The pointer is dead afterwards, so CountsOf must be called before.
bool FinishValidation(ValidationRun* run, std::string& problem) {
  if (!run) return true;
  const std::unique_ptr<ValidationRun> owned(run);
  leaveDirectory(*run);
  if (run->Named) writeCheckFile(*run->Named, run->WriteProblems);
  problem.clear();
  for (const std::string& line : run->WriteProblems) problem += (problem.empty() ? "" : "\n") + line;
  return run->WriteProblems.empty();
}

bool IsCheckFileName(std::string_view dosFileName) {
  const std::string name = keyOf(dosFileName);
  // The temporary name counts too, so one left by a broken run gets no record.
  return name == kAvFileName || name == kRdFileName || name == kTemporaryFileName;
}

ValidationCounts CountsOf(const ValidationRun& run) { return run.Counts; }
