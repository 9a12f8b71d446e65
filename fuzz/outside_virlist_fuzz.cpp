// VIRLIST.TXT as the outside programs read it: the table of viruses with
// its columns and descriptions.
#include <string>
#include <vector>

#include "dos/textfile.h"
#include "dos/viruslist.h"
#include "fuzz_support.h"
#include "outside/virlist/virlist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FreshShell();
  const std::vector<std::string> lines = SplitTextLines(fuzz::AsText(data, size));
  const VirusList list = ParseVirusList(lines);
  for (const VirusEntry& entry : list.Entries) (void)entry.Tag.size();
  for (const std::string& line : lines) (void)LineNamesRemovableVirus(line);
  return 0;
}
