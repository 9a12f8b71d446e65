// VIRLIST.TXT, the scanner's list of viruses, indexed into ZORVALIN.VIR and
// that index loaded back for the tag picker.
#include <cstdlib>
#include <string>

#include "dialogs/virusindex.h"
#include "fuzz_support.h"
#include "screen/colours.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool noPath = [] { return setenv("PATH", "", 1) == 0; }();
  (void)noPath;
  fuzz::FreshShell();
  fuzz::UseScratchDrive();
  SetDefaultColours(true);
  WorkDir = "C:\\";
  fuzz::WriteScratchFile("VIRLIST.TXT", fuzz::AsText(data, size));
  try {
    BuildVirusIndex();
    // What was just built must read back as the same tags.
    const size_t built = VirusIndexCount;
    const std::vector<std::string> list = LoadVirusList();
    if (list.size() != built + 1) std::abort();
  } catch (const HeadlessKeysExhausted&) {
  }
  return 0;
}
