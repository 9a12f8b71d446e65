// The outside programs' command tail: from their arguments, parsed against
// their switches, with "@" parameter files read as further tails.
// Input: arguments cut at NUL bytes; the last part is also the parameter
// file C:\PARAMS.LST, which the tail may name.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "outside/tail/switches.h"
#include "outside/tail/tail.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FreshShell();
  fuzz::UseScratchDrive();
  const auto parts = fuzz::SplitAtNul(data, size);
  fuzz::WriteScratchFile("PARAMS.LST", parts.back());

  std::vector<std::string> arguments{"SCAN.EXE"};
  for (std::string_view part : parts) arguments.emplace_back(part);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const std::string tail = TailFromArguments(static_cast<int>(arguments.size()), argv.data());

  for (const auto& switches : {ScanSwitches(), CleanSwitches()}) {
    CommandTail parsed;
    std::string problem;
    if (ParseCommandTail(tail, switches, parsed, problem)) {
      (void)HasSwitch(parsed, "SUB");
      (void)SwitchArgument(parsed, "REPORT");
    } else {
      (void)ReportNamedIn(tail);
    }
  }
  return 0;
}
