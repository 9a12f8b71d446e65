// The engine's scan limits, and what a file that reached one is told. A file
// larger than the file size limit is never handed to an engine; one whose
// contents reach a limit (an archive too large, too deep or too full) is
// not scanned completely either, whichever engine says so.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The limits asked for; each one unset keeps ClamAV's default. 0 turns a
// limit off, as it does in ClamAV.
struct ScanLimitSettings {
  std::optional<uint64_t> FileSize;   // ZORVALIN_MAX_FILESIZE: bytes, or with K, M or G
  std::optional<uint64_t> ScanSize;   // ZORVALIN_MAX_SCANSIZE: bytes read from one file and all it holds
  std::optional<uint64_t> Recursion;  // ZORVALIN_MAX_RECURSION: levels of archives within archives
  std::optional<uint64_t> Files;      // ZORVALIN_MAX_FILES: files within one file
  std::string Problem;                // a variable that does not hold a number
};

ScanLimitSettings ScanLimitsFromEnvironment();

// The limits in force.
struct ScanLimits {
  uint64_t FileSize = 0, ScanSize = 0, Recursion = 0, Files = 0;
};

// "100 MB", "512 KB", "1000 bytes".
std::string SizeText(uint64_t bytes);

// The name an engine gives a file that reached a limit:
// "Heuristics.Limits.Exceeded.MaxFileSize" and its kin.
bool IsLimitName(std::string_view virusName);
// Why such a file was not scanned completely. `known` is null when the
// limits are another program's (a clamd's), whose values are not known here.
std::string LimitReason(std::string_view virusName, const ScanLimits* known);
