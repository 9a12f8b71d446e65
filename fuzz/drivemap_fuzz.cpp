// The ZORVALIN_DRIVES map, and the mount table a drive's type is read from.
// Input: the map, then after a NUL the mount table.
#include <string>

#include "fuzz_support.h"

namespace {

std::string gMountTable;

std::string fuzzedMounts() { return gMountTable; }
bool everyOtherRemovable(std::string_view source) { return source.size() % 2 == 1; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FreshShell();
  const auto parts = fuzz::SplitAtNul(data, size);
  gMountTable = parts.size() > 1 ? std::string(parts[1]) : std::string();
  SetMountInfoSource(MountInfoSource{fuzzedMounts, everyOtherRemovable});
  std::string problem;
  if (LoadDriveMap("Zorvalink", parts[0], problem)) {
    (void)DriveMapText();
    (void)FirstMappedDrive();
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
      (void)DriveType(letter);
      std::string rest;
      (void)DriveHolding(MappingOf(letter).Root + "/sub/dir", rest);
    }
  }
  return 0;
}
