// The shell's own command line: parameters cut at NUL bytes.
#include <cstdlib>
#include <string>

#include "app/cmdline.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FreshShell();
  for (std::string_view parameter : fuzz::SplitAtNul(data, size)) ProgramArguments.emplace_back(parameter);
  (void)CommandLineAsksForBatch();
  ReadCommandLine();
  if (WorkDir.size() > kMaxDirLength + 1) std::abort();
  return 0;
}
