/*
 * Defines the globals the shell's parts share by name and puts them back to their load-time
 * values. The start-up code fills them and the tests set and read them directly. A new variable
 * needs its extern declaration, its definition here and a line in ResetShellState.
 */
#include "setup/state.h"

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
std::string ScanIncomplete;
bool ScanReportWritten = false;
bool CleanReportWritten = false;
std::vector<std::string> ScanWarnings;

std::string ScanProgram;
std::string NetScanProgram;
std::string CleanProgram;
std::string VsumProgram;
bool VirusListFound = false;
bool ScanReportExists = false;
bool CleanReportExists = false;
bool VirusIndexExists = false;
std::string DefaultSetupName;
std::array<std::string, kMaxDrives> DriveList;
int DriveCount = 0;

// Each value must match the initialiser above, or a test would begin in a state no fresh program
// has. ColourScreen is the one flag that returns to true.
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
  ScanIncomplete.clear();
  ScanReportWritten = false;
  CleanReportWritten = false;
  ScanWarnings.clear();
  ScanProgram.clear();
  NetScanProgram.clear();
  CleanProgram.clear();
  VsumProgram.clear();
  VirusListFound = false;
  ScanReportExists = false;
  CleanReportExists = false;
  VirusIndexExists = false;
  DefaultSetupName.clear();
  // Empties all 26 entries, so no name stays behind past DriveCount.
  DriveList = {};
  DriveCount = 0;
}
