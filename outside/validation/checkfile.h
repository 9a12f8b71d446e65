// Check files: the validation records of a directory's files (ZVCODES.AV,
// ZVCODES.RD) or of any files (a named check file), as text with a format
// line, one record per line, written beside the old file and renamed over it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

constexpr const char* kAvFileName = "ZVCODES.AV";
constexpr const char* kRdFileName = "ZVCODES.RD";
// Check files are written here first and renamed over the old one.
constexpr const char* kTemporaryFileName = "ZVCODES.$$$";
constexpr size_t kMaxExclusionListSize = 1024 * 1024;

enum class RecordKind { Av, RdAv };

struct Record {
  std::string Digest;  // 64 lower-case hex digits
  uint64_t Size = 0;
  // Recovery data, kept by RD/AV records only.
  uint32_t Mode = 0;  // permission bits
  int64_t ModifiedSeconds = 0;
  uint32_t ModifiedNanoseconds = 0;
};

struct CheckFile {
  RecordKind Kind = RecordKind::Av;
  std::string HostPath, DosPath;
  bool PerDirectory = true;  // removed when left with no records
  bool LeftAlone = false;    // could not be read as a check file, so never written
  bool Changed = false;
  mode_t Permissions = 0644;
  std::map<std::string, Record> Records;
};

// The digest, size, mode and time of a file; false when it cannot be read.
bool MeasureFile(const std::string& hostPath, Record& record);
// A key holds no control byte, so a record stays one line.
bool ValidCheckKey(std::string_view key);
// The key a file name or DOS path is recorded under.
std::string CheckKeyOf(std::string_view name);
// False when the file is there but cannot be read; `lines` then says so.
bool LoadCheckFile(CheckFile& file, std::vector<std::string>& lines);
// Writes a changed check file (removes a per-directory one left empty);
// a failure adds a line to `problems`.
void WriteCheckFile(const CheckFile& file, std::vector<std::string>& problems);
