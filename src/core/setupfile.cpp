/*
 * Saves CurrentSetup to disk and reads a setup record back, both as raw bytes.
 */
#include "core/setupfile.h"

#include <cstring>
#include <string>

#include "core/startup.h"
#include "dos/files.h"

void WriteSetupFile(std::string_view path) {
  const auto bytes = SetupBytes(CurrentSetup);
  if (!WriteWholeFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
    FatalError("Unable to save the setupfile");
}

bool ReadSetupFile(std::string_view path, SetupRecord& setup) {
  std::string bytes;
  if (!ReadFileStart(path, kSetupRecordSize, bytes) || bytes.size() < kSetupRecordSize) return false;
  // The copy makes SetupRecord's memory layout the file format, so moving a field breaks saved
  // files.
  std::memcpy(&setup, bytes.data(), kSetupRecordSize);
  return true;
}
