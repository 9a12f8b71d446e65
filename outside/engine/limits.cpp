/*
 * Reads the scan limits from environment variables and words the reason for a file that reached
 * one. A table ties each variable to its field, so one loop parses them all; a bad value leaves
 * its field unset, and the first one is described in Problem. In the other direction, an engine's
 * limit names are recognised by a shared prefix, and what follows it picks the sentence.
 */
#include "outside/engine/limits.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <limits>

#include "screen/text.h"

namespace {

constexpr std::string_view kLimitPrefix = "Heuristics.Limits.Exceeded";

struct LimitVariable {
  const char* Name;
  std::optional<uint64_t> ScanLimitSettings::*Field;
  bool Size;  // takes K, M and G
  uint64_t Largest;
};

const LimitVariable kVariables[] = {
    {"ZORVALIN_MAX_FILESIZE", &ScanLimitSettings::FileSize, true, std::numeric_limits<int64_t>::max()},
    {"ZORVALIN_MAX_SCANSIZE", &ScanLimitSettings::ScanSize, true, std::numeric_limits<int64_t>::max()},
    {"ZORVALIN_MAX_RECURSION", &ScanLimitSettings::Recursion, false, std::numeric_limits<uint32_t>::max()},
    {"ZORVALIN_MAX_FILES", &ScanLimitSettings::Files, false, std::numeric_limits<uint32_t>::max()},
};

// 0 means the character is no unit, which is how parseLimit tells a suffix from a last digit.
uint64_t unitOf(char suffix) {
  switch (std::toupper(static_cast<unsigned char>(suffix))) {
    case 'K': return 1024;
    case 'M': return 1024 * 1024;
    case 'G': return 1024 * 1024 * 1024;
    default: return 0;
  }
}

bool parseLimit(std::string_view text, const LimitVariable& variable, uint64_t& value) {
  uint64_t unit = 1;
  if (variable.Size && !text.empty() && unitOf(text.back()) != 0) {
    unit = unitOf(text.back());
    text.remove_suffix(1);
  }
  // Nineteen digits stay below 10^19, which fits in 64 unsigned bits, so the sum below cannot
  // wrap. A lone "K" is empty by now and is refused.
  if (text.empty() || text.size() > 19) return false;
  uint64_t number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + static_cast<uint64_t>(c - '0');
  }
  // Dividing the bound avoids an overflow in the product: with G the quotient is 8589934591, so
  // "8589934591G" passes and "8589934592G" is refused.
  if (number > variable.Largest / unit) return false;
  value = number * unit;
  return true;
}

}  // namespace

ScanLimitSettings ScanLimitsFromEnvironment() {
  ScanLimitSettings limits;
  for (const LimitVariable& variable : kVariables) {
    const char* text = std::getenv(variable.Name);
    // A variable set to nothing counts as unset, not as an error.
    if (text == nullptr || *text == 0) continue;
    uint64_t value = 0;
    if (parseLimit(text, variable, value)) {
      limits.*variable.Field = value;
    } else if (limits.Problem.empty()) {
      limits.Problem = std::string(variable.Name) + "=" + PrintableText(text) + " is not " +
                       (variable.Size ? "a size (a number of bytes, or with K, M or G)" : "a number");
    }
  }
  return limits;
}

std::string SizeText(uint64_t bytes) {
  // Only exact multiples are shortened, so no figure is rounded: 1572864 gives "1536 KB". Zero
  // divides evenly by everything, hence the extra test that makes it "0 bytes".
  if (bytes != 0 && bytes % (1024 * 1024) == 0) return std::to_string(bytes / (1024 * 1024)) + " MB";
  if (bytes != 0 && bytes % 1024 == 0) return std::to_string(bytes / 1024) + " KB";
  return std::to_string(bytes) + " bytes";
}

bool IsLimitName(std::string_view virusName) { return virusName.starts_with(kLimitPrefix); }

std::string LimitReason(std::string_view virusName, const ScanLimits* known) {
  // The min keeps substr from throwing on a name shorter than the prefix.
  // "Heuristics.Limits.Exceeded.MaxFileSize.UNOFFICIAL" is cut down to "MaxFileSize" here.
  std::string_view limit = virusName.substr(std::min(virusName.size(), kLimitPrefix.size()));
  if (limit.starts_with(".")) limit.remove_prefix(1);
  if (limit.ends_with(".UNOFFICIAL")) limit.remove_suffix(11);
  const std::string name = PrintableText(std::string(limit.empty() ? "scan" : limit));
  if (known == nullptr) return "reached clamd's " + name + " limit";
  if (limit == "MaxFileSize") return "holds a file larger than the " + SizeText(known->FileSize) + " limit";
  if (limit == "MaxScanSize") return "holds more than the " + SizeText(known->ScanSize) + " scan limit";
  if (limit == "MaxRecursion")
    return "holds archives nested more than " + std::to_string(known->Recursion) + " deep";
  if (limit == "MaxFiles") return "holds more than " + std::to_string(known->Files) + " files";
  return "reached the engine's " + name + " limit";
}
