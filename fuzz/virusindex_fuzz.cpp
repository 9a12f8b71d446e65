// ZORVALIN.VIR, the index of the virus list, as the tag picker loads it,
// then picked from with keys. No VIRLIST.TXT is found, so the index is
// taken as it stands. Input: a count byte, that many keys, then the file.
#include <cstdlib>
#include <string>

#include "dialogs/virusindex.h"
#include "fuzz_support.h"
#include "menu/picklist.h"
#include "screen/colours.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool noPath = [] { return setenv("PATH", "", 1) == 0; }();
  (void)noPath;
  fuzz::FreshShell();
  fuzz::UseScratchDrive();
  SetDefaultColours(true);
  PickListInit();
  WorkDir = "C:\\";
  fuzz::RemoveScratchFile("VIRLIST.TXT");
  const std::string_view file = fuzz::QueueKeysFromInput(fuzz::AsText(data, size));
  fuzz::WriteScratchFile("ZORVALIN.VIR", file);
  try {
    const std::vector<std::string> list = LoadVirusList();
    if (list.empty() || list.front() != "GENERIC") std::abort();
    if (list.size() > 1 + file.size()) std::abort();
    PickList(list, static_cast<int>(kVirusIndexTagLength));
  } catch (const HeadlessKeysExhausted&) {
  }
  return 0;
}
