/*
 * Turns the setup record into what the scanner is given, and later adds those settings to its
 * report. Normally switches and targets go to a parameter file and the command tail only points at
 * it; in no-write mode they form the tail themselves. A caller takes the report stamp before the
 * run and hands it back afterwards, when the parameter file must still be there.
 */
#include "scanner/scancommand.h"

#include "dos/files.h"
#include "dos/paths.h"
#include "dos/textfile.h"
#include "scanner/tailparts.h"
#include "setup/ending.h"
#include "setup/state.h"

namespace {

constexpr char kCtrlZ = '\x1A';
constexpr size_t kCtrlZWindow = 128;

bool on(uint8_t flag) { return flag != 0; }

// With the external file on, only kCheckRdAv gives a switch; kCheckAv then adds nothing.
std::string checkCodesSwitch(const SetupRecord& setup) {
  if (!on(setup.UseExternalRdFile)) {
    if (setup.CheckCodes == kCheckAv) return "/CV";
    if (setup.CheckCodes == kCheckRdAv) return "/CG";
    return {};
  }
  if (setup.CheckCodes == kCheckRdAv) return "/CF " + TailWord(CommandFieldText(setup.ExternalRdFileName));
  return {};
}

std::string parameterFile() { return WorkDir + "VIRUSCAN.PAR"; }
std::string reportFile() { return WorkDir + "VIRUSCAN.RPT"; }

// The report may end in Ctrl-Z; text added after it would stay unseen.
void cutAtCtrlZ(const std::string& path) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return;
  // Only the last 128 bytes are searched: in a report of 1000 bytes the search starts at 872. A
  // shorter report is searched from 0, which also keeps the unsigned subtraction from wrapping.
  const size_t tail = bytes.size() > kCtrlZWindow ? bytes.size() - kCtrlZWindow : 0;
  const size_t ctrlZ = bytes.find(kCtrlZ, tail);
  if (ctrlZ != std::string::npos) TruncateFile(path, ctrlZ);
}

}  // namespace

std::string ScanSwitchText(const SetupRecord& setup) {
  std::string text;
  // Each switch brings its own slash, so none needs a blank before it: /A and /SUB give "/A/SUB".
  // Helpers added with `true` return an empty text when they have nothing to say.
  const auto add = [&text](bool condition, std::string_view switchText) {
    if (condition) AppendCapped(text, switchText);
  };
  add(on(setup.ScanDataFiles), "/A");
  add(true, MemoryScanSwitch(setup));
  add(true, checkCodesSwitch(setup));
  add(on(setup.ScanOverlays), OverlaySwitch(setup.ScanExtensions));
  add(on(setup.ScanSubdirectories), "/SUB");
  add(on(setup.RemoveInfected), "/D");
  add(on(setup.CompleteMemoryScan), "/M");
  // These two flags work the other way round: the switch goes out when the setting is off.
  add(!on(setup.ScanInsideLzexe), "/NLZ");
  add(!on(setup.ScanInsidePklite), "/NPKL");
  add(on(setup.UseExternalScanFile), "/EXT " + WorkDir + "ZORVALIN.DAT");
  add(on(setup.ScanBootSector), "/MAINT");
  add(on(setup.ScanMultipleFloppies), "/MANY");
  add(on(setup.SkipFilenameDisplay), "/FAST");
  add(on(setup.BeepOnVirus), "/BELL");
  add(true, LanguageSwitch(setup.ScanLanguage));
  add(true, "/NOPAUSE");
  return text;
}

std::string ScanTargetText(const SetupRecord& setup) {
  switch (setup.ScanTarget) {
    case kTargetCurrentDir: return ". ";
    case kTargetPath: return TailWord(CommandFieldText(setup.ScanPath));
    case kTargetDrives: return DriveTargetText(setup.ScanDrives);
    // A memory-only scan still needs a target, and the NUL device holds no files.
    case kTargetMemory: return "NUL ";
    default: return {};
  }
}

std::vector<std::string> ScanTargetLines(const SetupRecord& setup) {
  switch (setup.ScanTarget) {
    case kTargetCurrentDir: return {WithFinalBackslash(DosCurrentDirectory())};
    case kTargetPath: return {std::string(CommandFieldText(setup.ScanPath))};
    case kTargetDrives: {
      std::vector<std::string> lines;
      // Keeps the drive letter and colon: "C: (HD)" becomes "C:".
      for (const std::string& entry : SelectedDriveEntries(setup.ScanDrives)) lines.push_back(entry.substr(0, 2));
      return lines;
    }
    case kTargetMemory: return {"NUL"};
    default: return {};
  }
}

std::string BuildScanCommand() {
  const std::string switches = ScanSwitchText(CurrentSetup);
  if (NoWriteMode) {
    // Targets go first, so when the cap bites it drops switches from the end: a target text of 200
    // characters leaves room for 55.
    std::string tail = ScanTargetText(CurrentSetup);
    AppendCapped(tail, switches);
    return tail;
  }
  // The cap applies to the switches alone; the report path and last switch are joined on after it.
  std::vector<std::string> lines{switches + "/REPORT " + TailWord(reportFile()) + "/NOPAUSE"};
  for (const std::string& target : ScanTargetLines(CurrentSetup)) lines.push_back(target);
  if (!WriteWholeFile(parameterFile(), DosText(lines))) FatalError("Unable to access the Scan parameter file");
  std::string tail = "@";
  AppendCapped(tail, TailWord(parameterFile()));
  return tail;
}

FileStamp ScanReportStamp() { return StampOf(reportFile()); }

void AppendScanParameters(const FileStamp& reportBefore) {
  // Tested before the report is changed, so an earlier run's report does not get this run's
  // parameters.
  if (!RegularFileExists(reportFile()) || ScanReportStamp() == reportBefore)
    FatalError("Unable to access the Scan result file");
  cutAtCtrlZ(reportFile());
  std::vector<std::string> parameters;
  if (!ReadTextLines(parameterFile(), parameters)) FatalError("Unable to access the Scan parameter file");
  std::vector<std::string> lines{"", "Scan was run with the following parameters:", ""};
  lines.insert(lines.end(), parameters.begin(), parameters.end());
  if (!AppendToFile(reportFile(), DosText(lines))) FatalError("Unable to access the Scan result file");
}
