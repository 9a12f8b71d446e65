// The exclusion list SCAN, NETSCAN and CLEAN read from ZVEXCLUD.LST.
// Input: the list's bytes, read through the run's own loader from the
// scratch drive's current directory; a list it takes is matched against a
// few paths of either form.
#include <string>

#include "fuzz_support.h"
#include "outside/walk/exclusions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FreshShell();
  fuzz::UseScratchDrive();
  fuzz::WriteScratchFile(kExclusionListName, fuzz::AsText(data, size));
  ExclusionList list;
  std::string problem;
  if (LoadExclusionList("C:\\REPORT.RPT", list, problem)) {
    (void)IsExcludedFile(list, "/srv/mirror/KNOWN.EXE", "C:\\TOOLS\\KNOWN.EXE");
    (void)IsExcludedDirectory(list, "/srv/mirror", "C:\\ARCHIVE");
    (void)IsExcludedDirectory(list, "/", "C:\\");
    (void)DescribeExclusions(list);
  }
  return 0;
}
