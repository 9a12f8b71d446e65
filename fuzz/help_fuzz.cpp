// The help file as the viewer loads it, topic by topic, drawn on the
// headless screen while keys follow its links.
// Input: a count byte, that many keys, the topic to open, then the file.
#include <string>

#include "dialogs/help.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FreshShell();
  fuzz::UseScratchDrive();
  HelpInit();
  WorkDir = "C:\\";
  const std::string_view rest = fuzz::QueueKeysFromInput(fuzz::AsText(data, size));
  if (rest.empty()) return 0;
  const uint8_t topic = static_cast<uint8_t>(rest[0]);
  fuzz::WriteScratchFile("ZORVALIN.HLP", rest.substr(1));
  try {
    ShowHelp(topic);
  } catch (const HeadlessKeysExhausted&) {
  }
  return 0;
}
