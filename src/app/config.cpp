/*
 * Builds the shell's settings at start-up from defaults, files, the environment and what the
 * command line has already set. The order in LoadConfiguration matters: the colour table is
 * complete before the engines take their copies, the program directory is known before an empty
 * work directory falls back on it, and the work directory is settled before the index and the
 * setup are looked for there. The setup comes near the end, and one of its fields is then
 * corrected.
 */
#include "app/config.h"

#include <string>
#include <vector>

#include "app/startup.h"
#include "dialogs/help.h"
#include "dos/drives.h"
#include "dos/environment.h"
#include "dos/files.h"
#include "dos/find.h"
#include "dos/paths.h"
#include "dos/pathsearch.h"
#include "menu/engine.h"
#include "menu/picklist.h"
#include "scanner/reports.h"
#include "screen/colours.h"
#include "screen/windows.h"
#include "setup/setup.h"
#include "setup/setupfile.h"
#include "setup/state.h"

namespace {

constexpr size_t kColourFileSize = kColourEntries;
constexpr uint8_t kTickMark = 251;

// A file shorter than the table is not a colour file: the defaults stay.
void readColourFile() {
  std::string bytes;
  if (!ReadFileStart(WorkDir + "ZORVALIN.CFG", kColourFileSize, bytes) || bytes.size() < kColourFileSize) return;
  // Byte i of the file is entry i. The length was checked first, so a short file never leaves a
  // mix of its colours and the defaults.
  for (int i = 0; i < kColourEntries; ++i) ColourTable[i] = static_cast<uint8_t>(bytes[i]);
}

BoxColoursRecord boxColoursFromTable() {
  BoxColoursRecord colours;
  colours.BoxStyle = kShadowedSingleFrame;
  colours.BorderFg = Colour(WindowBorderFore);
  colours.BorderBg = Colour(WindowBack);
  colours.HotFg = Colour(MenuHotFore);
  colours.PickBg = Colour(MenuBack);
  colours.NormalFg = Colour(MenuFore);
  colours.HighlightFg = Colour(SelectFore);
  colours.HighlightBg = Colour(SelectBack);
  return colours;
}

}  // namespace

// The engines hold copies, so a later change to ColourTable reaches them only when this runs
// again.
void CopyColoursToEngines() {
  const BoxColoursRecord box = boxColoursFromTable();
  MenuSettings.Box = box;
  MenuSettings.InactiveFg = Colour(MenuDisabledFore);
  PickListSettings.Box = box;
  PickListSettings.LeftMark = ' ';
  PickListSettings.RightMark = ' ';
  PickListSettings.SelectMark = kTickMark;
  PickListSettings.ToggleAllowed = false;
  PickListSettings.ListEscAllowed = true;

  HelpColours = HelpColoursRecord{static_cast<uint8_t>(Colour(HelpTextFore)), static_cast<uint8_t>(Colour(HelpTextBack)),
                                  static_cast<uint8_t>(Colour(HelpLinkFore)), static_cast<uint8_t>(Colour(HelpLinkBack)),
                                  static_cast<uint8_t>(Colour(HelpSelectFore)),
                                  static_cast<uint8_t>(Colour(HelpSelectBack))};
}

namespace {

std::string driveAndDirectory(std::string_view path) {
  // Without this an empty path would come back as at least a colon, and no longer test as empty.
  if (path.empty()) return {};
  return DriveOf(path) + ":" + DirectoryOf(path);
}

// The first rule that applies. The DOS-version rule has no meaning on a
// host without DOS versions and falls through to the program's own path.
std::string findProgramDir() {
  // A program started from the current directory uses its own directory even when one of the
  // variables below is set.
  if (ProgramInCurrentDirectory()) return driveAndDirectory(RunningProgramPath());
  for (const char* variable : {"ZORVALIN", "ZQK"}) {
    const std::string value = EnvironmentValue(variable);
    if (value.empty()) continue;
    // A value that yields no DOS directory counts as unset: the next variable is tried, then the
    // program's own path.
    const std::string dos = DosDirectoryFrom(value);
    if (!dos.empty()) return dos;
  }
  return driveAndDirectory(RunningProgramPath());
}

// A path left empty means that the program was not found, the same test that the virus list gets
// here.
void findOutsidePrograms() {
  ScanProgram = FindOnPath(kScanExe);
  NetScanProgram = FindOnPath(kNetScanExe);
  CleanProgram = FindOnPath(kCleanExe);
  VsumProgram = FindOnPath(kVsumExe);
  VirusListFound = !FindOnPath("VIRLIST.TXT").empty();
}

void loadBatchSetup() {
  const std::string path = WorkDir + BatchSetupName;
  if (!FileExists(path)) BatchSetupFailure();
  // The first two cases have no break, so FatalError and BatchSetupFailure must not return;
  // otherwise the batch would go on with a setup that was never read.
  switch (ReadSetupFile(path, CurrentSetup)) {
    case SetupFileRead::CannotOpen: FatalError("Unable to access the batch setup file");
    case SetupFileRead::TooShort: BatchSetupFailure();
    case SetupFileRead::Read: break;
  }
}

void loadCurrentSetup() {
  if (BatchMode) {
    loadBatchSetup();
    return;
  }
  const std::string path = WorkDir + "ZORVALIN.DTP";
  // Outside batch mode a missing, unreadable or short setup file is no error: the defaults
  // silently take its place.
  if (!FileExists(path) || ReadSetupFile(path, CurrentSetup) != SetupFileRead::Read) SetDefaultSetup();
}

// Null marks a type that BuildDriveList leaves out of the list; types 3 and 4 share one ending.
const char* driveTypeSuffix(int type) {
  switch (type) {
    case 1: return ": (FD)";
    case 2: return ": (HD)";
    case 3:
    case 4: return ": (ND)";
    default: return nullptr;
  }
}

}  // namespace

void LoadConfiguration() {
  SetDefaultColours(ColourScreen);
  readColourFile();
  CopyColoursToEngines();
  ProgramDir = WithFinalBackslash(findProgramDir().substr(0, kMaxDirLength));
  // A directory given with /D is kept.
  if (WorkDir.empty()) WorkDir = ProgramDir;
  findOutsidePrograms();
  NoteScanReport();
  NoteCleanReport();
  VirusIndexExists = FileExists(WorkDir + "ZORVALIN.VIR");
  DefaultSetupName = "SETUP";
  DriveCount = BuildDriveList();
  loadCurrentSetup();
  // Must follow the loading, which would otherwise set the field again. Only the setup in memory
  // changes, not its file.
  if (!FileExists(ProgramDir + "ZORVALIN.DAT")) CurrentSetup.UseExternalScanFile = 0;
}


int BuildDriveList() {
  int count = 0;
  // Cleared first, so that a list shorter than the last one leaves no old entries behind its end.
  DriveList = {};
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    // The count moves only for a listed drive, so entries have no gaps: with A of type 1 and C of
    // type 2 alone, entry 0 is "A: (FD)", entry 1 is "C: (HD)" and the result is 2.
    if (const char* suffix = driveTypeSuffix(DriveType(letter))) DriveList[count++] = std::string(1, letter) + suffix;
  }
  return count;
}
