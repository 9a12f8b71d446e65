// The shell state: one of each for the whole run.
#pragma once

#include <array>
#include <string>
#include <vector>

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
// True only when every virus the last scan found was removed by the remover
// in the same run.
extern bool VirusesRemoved;
// Why the last scan did not complete ("" when it did): a scan that never
// ran, was cut short or ended with errors has checked nothing for sure.
extern std::string ScanIncomplete;
// The reports the last scan and its AutoClean wrote in this run; an older
// one left in the work directory says nothing about this run.
extern bool ScanReportWritten;
extern bool CleanReportWritten;
// The scanner's warnings of the last scan (signatures that cannot find real
// viruses, for one), each a block of lines, repeated in the batch outcome.
extern std::vector<std::string> ScanWarnings;

// Locations found at start-up.
constexpr int kMaxDrives = 26;
constexpr char kScanExe[] = "SCAN.EXE";
constexpr char kNetScanExe[] = "NETSCAN.EXE";
constexpr char kCleanExe[] = "CLEAN.EXE";
constexpr char kVsumExe[] = "VSUM.EXE";
extern std::string ScanProgram;
extern std::string NetScanProgram;
extern std::string CleanProgram;
extern std::string VsumProgram;
extern bool VirusListFound;
extern bool ScanReportExists;
extern bool CleanReportExists;
extern bool VirusIndexExists;
extern std::string DefaultSetupName;
extern std::array<std::string, kMaxDrives> DriveList;  // "C: (HD)", drives present in letter order
extern int DriveCount;

// Back to the state of a freshly loaded program, for tests.
void ResetShellState();
