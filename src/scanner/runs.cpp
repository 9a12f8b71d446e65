#include "scanner/runs.h"

#include <string>

#include "dos/pathsearch.h"
#include "dos/pty.h"
#include "dos/textfile.h"
#include "scanner/autoclean.h"
#include "scanner/cleancommand.h"
#include "scanner/reports.h"
#include "scanner/runbox.h"
#include "scanner/scancommand.h"
#include "scanner/virusreport.h"
#include "scanner/window.h"
#include "setup/setup.h"
#include "setup/state.h"

namespace {

constexpr uint16_t kVirusFoundStatus = 1;
constexpr int kVirusHelp = 120;
constexpr int kAutoCleanHelp = 121;
constexpr int kBoxTextCol = 7;
constexpr int kBoxTextWidth = 66;
constexpr std::string_view kInsecure = "If you feel insecure, please contact";
constexpr std::string_view kBooted = "For full protection, make sure you have booted the computer";
constexpr std::string_view kDiskette = "from a writeprotected DOS diskette. If not, Zorvalink might";

WarningBox withContact(WarningBox box, int insecureRow) {
  box.Lines.push_back(BoxLine{insecureRow, kInsecure});
  for (const BoxLine& line : ContactLines(insecureRow + 1)) box.Lines.push_back(line);
  return box;
}

WarningBox autoCleanBox() {
  return withContact(WarningBox{6, 5, 74, 20, kBoxTextCol, kBoxTextWidth,
                                {{6, "A virus was found by SCAN!"},
                                 {8, kBooted},
                                 {9, kDiskette},
                                 {10, "have been infected. Since you have activated AUTOCLEAN,"},
                                 {11, "Zorvalink will now run CLEAN to remove the virus. If CLEAN"},
                                 {12, "asks you if you want to delete the infected files - make"},
                                 {13, "sure you have a backup of the file! Press F1 for more help."}},
                                kAutoCleanHelp},
                     15);
}

// The Scan and NetScan boxes differ only in where their first lines stand.
WarningBox virusBox(int foundRow, int insecureRow) {
  return withContact(WarningBox{6, 7, 74, 19, kBoxTextCol, kBoxTextWidth,
                                {{foundRow, "A virus was found by Scan!"},
                                 {10, kBooted},
                                 {11, kDiskette},
                                 {12, "have been infected. Press F1 for more information!"}},
                                kVirusHelp},
                     insecureRow);
}

// After a virus: AutoClean when it is on, otherwise the run's own box.
void dealWithVirus(const WarningBox& ownBox) {
  if (CurrentSetup.AutorunClean) {
    ShowWarningBox(autoCleanBox());
    RunAutoClean();
  } else {
    ShowWarningBox(ownBox);
  }
}

// A scan cut short, or one that never started (the window names the failed
// start), leaves any older report as it was, and the shell goes on. Only a
// report this run wrote gets the parameters.
void finishReport(int started, uint16_t status, const FileStamp& reportBefore) {
  if (EndedBySignal(status))
    PutWindowLine(std::string(kScanExe) + " was ended before it finished: no complete report was written.");
  else if (started == 0 && !NoWriteMode)
    AppendScanParameters(reportBefore);
}

// The run window, the status line blanked for the run (batch mode keeps its
// own line there) and the cursor where the program's output starts.
void openRun() {
  OpenRunWindow();
  if (!BatchMode) BlankStatusForRun();
  PlaceRunCursor();
}

// Why a scan checked nothing for sure, or "" when it completed: it found a
// virus, or it ended normally with nothing to report.
std::string incompleteReason(int started, uint16_t status) {
  constexpr uint16_t kNothingFound = 0;
  const std::string name = kScanExe;
  if (started != 0 && ScanProgram.empty()) return name + " was not found in the current directory or along PATH.";
  if (started != 0) return name + " could not be started: " + StartErrorText(ScanExe(), started) + ".";
  if (EndedBySignal(status))
    return name + " was ended by signal " + std::to_string(status & 0xFF) + " before it finished.";
  if (status == kNothingFound || status == kVirusFoundStatus) return "";
  return name + " ended with exit status " + std::to_string(status & 0xFF) + ": see its report.";
}

}  // namespace

// Nothing counts as removed until the remover has removed it in this run.
void RunScan() {
  VirusesRemoved = false;
  CleanReportWritten = false;
  openRun();
  const FileStamp reportBefore = ScanReportStamp();
  const int started = RunInOutputRectangle(ScanExe(), BuildScanCommand());
  const uint16_t status = ChildExitStatus();
  ScanIncomplete = incompleteReason(started, status);
  ScanReportWritten = !NoWriteMode && ScanReportStamp() != reportBefore;
  ScanWarnings.clear();
  std::vector<std::string> report;
  if (ScanReportWritten && ReadTextLines(WorkDir + "VIRUSCAN.RPT", report)) ScanWarnings = ReportWarnings(report);
  VirusFound = status == kVirusFoundStatus;
  if (VirusFound) dealWithVirus(virusBox(8, 14));
  finishReport(started, status, reportBefore);
  if (!BatchMode) WaitAndCloseRunWindow();
  NoteScanReport();
}

void RunNetScan() {
  openRun();
  RunInOutputRectangle(NetScanExe(), BuildScanCommand());
  if (ChildExitStatus() == kVirusFoundStatus) dealWithVirus(virusBox(9, 13));
  WaitAndCloseRunWindow();
  NoteScanReport();
}

void RunClean() {
  openRun();
  RunInOutputRectangle(CleanExe(), BuildCleanCommand());
  WaitAndCloseRunWindow();
  NoteCleanReport();
}
