// The scanner's report as AutoClean reads it: the virus lines matched and
// the remover's tail made for each.
#include <string>
#include <vector>

#include "dos/textfile.h"
#include "fuzz_support.h"
#include "scanner/virusreport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FreshShell();
  WorkDir = "C:\\WORK\\";
  const std::vector<std::string> lines = SplitTextLines(fuzz::AsText(data, size));
  for (const ReportedVirus& virus : MatchVirusLines(lines)) (void)AutoCleanTail(virus, CurrentSetup);
  return 0;
}
