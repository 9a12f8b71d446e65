/*
 * Measures files and keeps the results as text records in check files. Loading compares the first
 * line with the header for the file's kind and turns the lines after it into a map by key; saving
 * turns the map back into lines and renames the new text over the old. The line parser and the
 * line writer must agree on field order, number bases and single spaces, since one reads back what
 * the other wrote. A file that is there but unreadable or has another header is marked LeftAlone,
 * and saving then passes it by.
 */
#include "outside/validation/checkfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "dos/descriptor.h"
#include "dos/files.h"
#include "dos/paths.h"
#include "dos/textfile.h"
#include "outside/validation/sha256.h"
#include "screen/text.h"

namespace {

constexpr const char* kAvHeader = "ZORVALINK VALIDATION AV 1";
constexpr const char* kRdHeader = "ZORVALINK VALIDATION RD 1";
constexpr size_t kMaxCheckFileSize = 64 * 1024 * 1024;
constexpr size_t kMaxKeyLength = 1024;
constexpr size_t kDigestLength = 64;
constexpr uint32_t kModeBits = 07777;
constexpr size_t kReadChunk = 64 * 1024;

}  // namespace

// The digest, size, mode and time of a file; false when it cannot be read.
bool MeasureFile(const std::string& hostPath, Record& record) {
  HostFileRead opened;
  const Descriptor fd = OpenHostFile(hostPath, opened);
  struct stat st {};
  // The time is taken from the open descriptor, not the path, so it belongs to the file whose
  // bytes are hashed even if the name is given to another meanwhile.
  if (!fd.Valid() || fstat(fd.Get(), &st) != 0) return false;
  Sha256 sha;
  if (!Sha256Start(sha)) return false;
  std::vector<char> buffer(kReadChunk);
  uint64_t size = 0;
  for (;;) {
    const ssize_t got = read(fd.Get(), buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    Sha256Add(sha, buffer.data(), size_t(got));
    size += uint64_t(got);
  }
  // The record is filled only after the last read, so a failure leaves it as it was. Size counts
  // the bytes hashed instead of taking st_size, so digest and size agree even when the file grows
  // meanwhile.
  record.Digest = Sha256Hex(Sha256Finish(sha));
  record.Size = size;
  record.Mode = opened.Permissions;
  record.ModifiedSeconds = st.st_mtim.tv_sec;
  record.ModifiedNanoseconds = uint32_t(st.st_mtim.tv_nsec);
  return true;
}

// ---- Record lines ---------------------------------------------------------

bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }
// Capitals are refused, since digests are compared as plain strings and Sha256Hex writes lower
// case.
bool isHexDigit(char ch) { return isDigit(ch) || (ch >= 'a' && ch <= 'f'); }

// Takes the text up to the next space (or the end) off the front of `line`.
static std::string_view takeField(std::string_view& line) {
  const size_t space = line.find(' ');
  const std::string_view field = line.substr(0, space);
  line = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
  return field;
}

static bool parseNumber(std::string_view text, unsigned base, uint64_t max, uint64_t& value) {
  if (text.empty() || text.size() > 20) return false;
  value = 0;
  for (char ch : text) {
    const unsigned digit = unsigned(ch - '0');
    // Tested before multiplying, so value cannot overflow or pass max. With base 8 and max 4095,
    // value 511 and digit 7 give (4095 - 7) / 8 = 511 and pass, making 4095; one more digit is
    // refused.
    if (!isDigit(ch) || digit >= base || value > (max - digit) / base) return false;
    value = value * base + digit;
  }
  return true;
}

// "SECONDS.NANOSECONDS", the seconds perhaps negative.
static bool parseTime(std::string_view text, int64_t& seconds, uint32_t& nanoseconds) {
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) text.remove_prefix(1);
  const size_t dot = text.find('.');
  // Nine digits are required so that the fraction is read as nanoseconds without scaling:
  // 5.000000001 is one nanosecond past 5, and 5.1 is refused.
  if (dot == std::string_view::npos || text.size() - dot - 1 != 9) return false;
  uint64_t whole = 0, part = 0;
  if (!parseNumber(text.substr(0, dot), 10, uint64_t(INT64_MAX), whole) ||
      !parseNumber(text.substr(dot + 1), 10, 999999999, part))
    return false;
  // The sign covers the seconds alone and the nanoseconds count forward from them, so -2.500000000
  // is one and a half seconds before the epoch.
  seconds = negative ? -int64_t(whole) : int64_t(whole);
  nanoseconds = uint32_t(part);
  return true;
}

// A key holds no control byte, so a record stays one line.
bool ValidCheckKey(std::string_view key) {
  if (key.empty() || key.size() > kMaxKeyLength) return false;
  // Taken as unsigned so that bytes from 0x80 up, as in national letters, are not negative and
  // refused as below 0x20.
  for (unsigned char ch : key)
    if (ch < 0x20 || ch == 0x7F) return false;
  return true;
}

// Names are compared as DOS compares them: in capitals.
std::string CheckKeyOf(std::string_view name) { return UpperCaseNational(name); }

// AV: "DIGEST SIZE KEY"; RD/AV: "DIGEST SIZE MODE SECONDS.NANOSECONDS KEY".
// The key comes last, so it may hold spaces.
static bool parseRecordLine(std::string_view line, RecordKind kind, std::string& key, Record& record) {
  // Each takeField shortens the line, so the order of these calls is the file format. On false the
  // record may be half filled and must not be used.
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
  if (!ValidCheckKey(line)) return false;
  key = CheckKeyOf(line);
  return true;
}

static std::string recordLine(const std::string& key, const Record& record, RecordKind kind) {
  std::string line = record.Digest + " " + std::to_string(record.Size) + " ";
  if (kind == RecordKind::RdAv) {
    char recovery[64];
    const bool negative = record.ModifiedSeconds < 0;
    const uint64_t seconds = negative ? 0 - uint64_t(record.ModifiedSeconds) : uint64_t(record.ModifiedSeconds);
    // The parser demands the mode in octal and nine digits of nanoseconds: mode 0644, seconds -5
    // and nanoseconds 7 give "0644 -5.000000007 ".
    snprintf(recovery, sizeof recovery, "%04o %s%llu.%09u ", unsigned(record.Mode), negative ? "-" : "",
             static_cast<unsigned long long>(seconds), unsigned(record.ModifiedNanoseconds));
    line += recovery;
  }
  return line + key;
}

static const char* headerOf(RecordKind kind) { return kind == RecordKind::Av ? kAvHeader : kRdHeader; }

// ---- Check files ----------------------------------------------------------

// The lines of a check file: LF ends a line, a CR before it is dropped, and
// Ctrl-Z ends the text as a DOS editor may have left it.
static std::vector<std::string_view> checkFileLines(std::string_view text) {
  text = text.substr(0, text.find('\x1A'));
  // The views point into the caller's text and hold only as long as it does.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return lines;
}

static void parseCheckFile(std::string_view text, CheckFile& file, std::vector<std::string>& lines) {
  const std::vector<std::string_view> all = checkFileLines(text);
  // An empty file has no header line either, so it too is left alone.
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
      // A later line with the same key replaces the earlier one. Damaged lines are not kept, so
      // the next write drops them.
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
bool LoadCheckFile(CheckFile& file, std::vector<std::string>& lines) {
  std::string text;
  const HostFileRead read = ReadHostFile(file.HostPath, kMaxCheckFileSize, text);
  // A missing file counts as loaded with no records, so that adding a record can create it.
  if (read.Result == HostFileResult::Missing) return true;
  if (read.Result != HostFileResult::Read) {
    file.LeftAlone = true;
    lines.push_back(file.DosPath + " cannot be read; left alone");
    return false;
  }
  file.Permissions = read.Permissions;
  parseCheckFile(text, file, lines);
  return !file.LeftAlone;
}

// Writes the text beside the file and renames it over, so a failure leaves
// the old file whole; errno tells why on false.
static bool replaceFile(const std::string& hostPath, std::string_view text, mode_t permissions) {
  // In the same directory, since rename cannot move a file between file systems.
  const std::string temporary = HostPathIn(HostDirectoryOf(hostPath), kTemporaryFileName);
  Descriptor fd(open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, permissions));
  if (!fd.Valid() && errno == EEXIST) {
    // Left by a run that was broken off.
    unlink(temporary.c_str());
    fd.Reset(open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, permissions));
  }
  if (!fd.Valid()) return false;
  // Flushed before the rename, so that a crash does not leave the name on text that never reached
  // the disk.
  const bool written = WriteAll(fd.Get(), text) && fsync(fd.Get()) == 0;
  const int writeError = errno;
  if (!fd.Close() || !written || rename(temporary.c_str(), hostPath.c_str()) != 0) {
    // Close and unlink may both overwrite errno, so the first failure is kept aside and put back
    // for the caller.
    const int error = written ? errno : writeError;
    unlink(temporary.c_str());
    errno = error;
    return false;
  }
  return true;
}

void WriteCheckFile(const CheckFile& file, std::vector<std::string>& problems) {
  if (!file.Changed || file.LeftAlone) return;
  // A named check file left empty is still written, with its header alone.
  if (file.PerDirectory && file.Records.empty()) {
    if (unlink(file.HostPath.c_str()) != 0 && errno != ENOENT)
      problems.push_back(file.DosPath + " cannot be removed: " + std::strerror(errno));
    return;
  }
  std::vector<std::string> lines{headerOf(file.Kind)};
  for (const auto& [key, record] : file.Records) lines.push_back(recordLine(key, record, file.Kind));
  if (!replaceFile(file.HostPath, DosText(lines), file.Permissions))
    problems.push_back(file.DosPath + " cannot be written: " + std::strerror(errno));
}
