/*
 * Holds the paths and flags that the shell's parts share, and their reset.
 */
#include "core/state.h"

std::string WorkDir;
std::string ProgramDir;
bool BatchMode = false;
std::string BatchSetupName;
bool NoWriteMode = false;
bool SkipMemoryCheck = false;
bool RebootAfterBatch = false;
bool ColourScreen = true;
int WindowRowOffset = 0;
bool ExitRequested = false;
bool VirusFound = false;
bool VirusesRemoved = false;

// Repeats the initialisers above; a new global needs both. ColourScreen is the one flag that
// returns to true.
void ResetShellState() {
  WorkDir.clear();
  ProgramDir.clear();
  BatchMode = false;
  BatchSetupName.clear();
  NoWriteMode = false;
  SkipMemoryCheck = false;
  RebootAfterBatch = false;
  ColourScreen = true;
  WindowRowOffset = 0;
  ExitRequested = false;
  VirusFound = false;
  VirusesRemoved = false;
}
