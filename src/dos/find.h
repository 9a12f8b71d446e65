// Directory searches over DOS paths with "*" and "?".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr uint8_t kAttrReadOnly = 0x01;
constexpr uint8_t kAttrHidden = 0x02;
constexpr uint8_t kAttrSystem = 0x04;
constexpr uint8_t kAttrDirectory = 0x10;
constexpr uint8_t kAttrArchive = 0x20;
constexpr uint8_t kAnyAttributes = 0x3F;

struct FoundFile {
  std::string Name;  // DOS form: capitals, "?" for characters the PC set lacks
  uint32_t Size = 0;
  uint8_t Attributes = 0;
  uint32_t DateTime = 0;  // DOS packed, local time
};

// Every entry the pattern's last name matches, in name order. Hidden
// entries and directories are found only when `attributes` asks for them,
// as DOS does; "." and ".." are never listed.
std::vector<FoundFile> FindFiles(std::string_view dosPattern, uint8_t attributes);

// DOS wildcard match without regard to case: "*" any run, "?" any one
// character, and "*.*" also matches names without a dot.
bool WildcardMatch(std::string_view pattern, std::string_view name);

// The modification time of a file or directory as DOS packed local time;
// false when there is none.
bool FileDosTime(std::string_view dosPath, uint32_t& packed);

// A directory search for the path (any attributes) finds an entry.
bool FileExists(std::string_view path);
