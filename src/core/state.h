// The shell state: one of each for the whole run.
#pragma once

#include <string>

constexpr size_t kMaxDirLength = 72;

extern std::string WorkDir;  // the shell's own data files; ends in "\" once started
extern std::string ProgramDir;
extern bool BatchMode;
extern std::string BatchSetupName;
extern bool NoWriteMode;
extern bool SkipMemoryCheck;
extern bool RebootAfterBatch;
extern bool ColourScreen;
extern int WindowRowOffset;
extern bool ExitRequested;
extern bool VirusFound;
extern bool VirusesRemoved;

// Back to the state of a freshly loaded program, for tests.
void ResetShellState();
