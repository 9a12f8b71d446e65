// The record the remover keeps beside each quarantined file, as its
// restore and list read it back. A record it accepts must write out and
// read back to the same entry, and show no control byte.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "outside/quarantine/quarantine_record.h"

namespace {

bool printable(const std::string& text) {
  return std::none_of(text.begin(), text.end(), [](char ch) {
    const auto byte = static_cast<unsigned char>(ch);
    return byte < 0x20 || byte == 0x7F;
  });
}

bool sameEntry(const QuarantineEntry& a, const QuarantineEntry& b) {
  return a.OriginalHost == b.OriginalHost && a.OriginalDos == b.OriginalDos && a.VirusName == b.VirusName &&
         a.QuarantinedAt == b.QuarantinedAt && a.Uid == b.Uid && a.Gid == b.Gid && a.Mode == b.Mode &&
         a.ModifiedNs == b.ModifiedNs && a.AccessedNs == b.AccessedNs && a.Size == b.Size;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxQuarantineRecordBytes) return 0;
  fuzz::FreshShell();
  QuarantineEntry entry;
  std::string problem;
  if (!ParseQuarantineRecord(fuzz::AsText(data, size), entry, problem)) return 0;
  if (!printable(entry.OriginalDos) || !printable(entry.VirusName)) std::abort();
  QuarantineEntry again;
  if (!ParseQuarantineRecord(QuarantineRecordText(entry), again, problem) || !sameEntry(entry, again)) std::abort();
  return 0;
}
