#include "setup/setupfile.h"

#include <cstring>
#include <string>

#include "dos/files.h"
#include "setup/ending.h"

// Written beside the old file and renamed over it: a write that fails
// half-way (a full disk) leaves the earlier setup whole.
bool SaveSetupFile(std::string_view path) {
  const auto bytes = SetupBytes(CurrentSetup);
  return ReplaceWholeFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void WriteSetupFile(std::string_view path) {
  if (!SaveSetupFile(path)) FatalError("Unable to save the setupfile");
}

SetupFileRead ReadSetupFile(std::string_view path, SetupRecord& setup) {
  std::string bytes;
  if (!ReadFileStart(path, kSetupRecordSize, bytes)) return SetupFileRead::CannotOpen;
  if (bytes.size() < kSetupRecordSize) return SetupFileRead::TooShort;
  std::memcpy(&setup, bytes.data(), kSetupRecordSize);
  return SetupFileRead::Read;
}
