#include "scanner/autoclean.h"

#include <string>
#include <vector>

#include "dos/files.h"
#include "dos/find.h"
#include "dos/pathsearch.h"
#include "dos/textfile.h"
#include "scanner/reports.h"
#include "scanner/runbox.h"
#include "scanner/virusreport.h"
#include "scanner/window.h"
#include "screen/video.h"
#include "setup/ending.h"
#include "setup/setup.h"
#include "setup/state.h"

namespace {

std::string scanReport() { return WorkDir + "VIRUSCAN.RPT"; }
std::string cleanReport() { return WorkDir + "VIRCLEAN.RPT"; }
std::string controlFile() { return WorkDir + "VIRAUTO.RPT"; }

// An old clean report that cannot be deleted is emptied instead; if even
// that fails, the first append reports it.
void removeOldCleanReport() {
  if (NoWriteMode || !FileExists(cleanReport())) return;
  if (!DeleteFile(cleanReport())) WriteWholeFile(cleanReport(), "");
}

// The remover starts where the cursor stands: the window is not cleared
// between runs.
uint16_t runRemover(const ReportedVirus& virus) {
  CursorOn();
  RunInOutputRectangle(CleanExe(), AutoCleanTail(virus, CurrentSetup));
  return ChildExitStatus();
}

void collectControlFile() {
  if (!AppendOrCreateFile(cleanReport(), "")) FatalError("Unable to access the Clean result file");
  std::vector<std::string> lines;
  if (!ReadTextLines(controlFile(), lines)) FatalError("Unable to access the AutoClean control file");
  lines.emplace_back();
  if (!AppendOrCreateFile(cleanReport(), DosText(lines))) FatalError("Unable to access the Clean result file");
}

}  // namespace

void RunAutoClean() {
  removeOldCleanReport();
  std::vector<std::string> report;
  if (!ReadTextLines(scanReport(), report)) FatalError("Unable to access the Scan result file");
  // Removed only when the remover took every virus the report names and
  // removed each: a report it could read no virus from removed nothing.
  const std::vector<ReportedVirus> viruses = MatchVirusLines(report);
  bool everyOneRemoved = !viruses.empty();
  for (const ReportedVirus& virus : viruses) {
    if (runRemover(virus) != 0) everyOneRemoved = false;
    collectControlFile();
    CleanReportWritten = !NoWriteMode;
  }
  VirusesRemoved = everyOneRemoved;
  NoteCleanReport();
}
