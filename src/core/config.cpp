/*
 * Works out at start-up where the shell lives, which outside programs it can reach, and with what
 * colours and setup it begins. LoadConfiguration drives the rest in a fixed order: colours,
 * directories, the files looked for in them, drives, and the setup last. Results go into shared
 * globals, so a chosen WorkDir, BatchMode and BatchSetupName must be settled before the call.
 */
#include "core/config.h"

#include <string>
#include <vector>

#include "core/colours.h"
#include "core/setup.h"
#include "core/setupfile.h"
#include "core/startup.h"
#include "core/state.h"
#include "dialogs/help.h"
#include "dos/drives.h"
#include "dos/environment.h"
#include "dos/files.h"
#include "dos/find.h"
#include "dos/paths.h"
#include "menu/engine.h"
#include "menu/picklist.h"

namespace {

constexpr size_t kColourFileSize = kColourEntries;
constexpr int kShadowedSingleFrame = 6;
constexpr uint8_t kTickMark = 251;

// A file shorter than the table is not a colour file: the defaults stay.
void readColourFile() {
  // One byte per colour, in table order. The size is checked before the loop, so the table is
  // never left half replaced.
  std::string bytes;
  if (!ReadFileStart(WorkDir + "ZORVALIN.CFG", kColourFileSize, bytes) || bytes.size() < kColourFileSize) return;
  for (int i = 0; i < kColourEntries; ++i) ColourTable[i] = static_cast<uint8_t>(bytes[i]);
}

}  // namespace

// The values are copied: after a change to ColourTable the engines keep the old colours until this
// runs again.
void CopyColoursToEngines() {
  MenuSettings.BoxStyle = kShadowedSingleFrame;
  MenuSettings.BorderFg = Colour(WindowBorderFore);
  MenuSettings.BorderBg = Colour(WindowBack);
  MenuSettings.HotFg = Colour(MenuHotFore);
  MenuSettings.MenuBg = Colour(MenuBack);
  MenuSettings.NormalFg = Colour(MenuFore);
  MenuSettings.InactiveFg = Colour(MenuDisabledFore);
  MenuSettings.HighlightFg = Colour(SelectFore);
  MenuSettings.HighlightBg = Colour(SelectBack);

  PickListSettings.BoxStyle = kShadowedSingleFrame;
  PickListSettings.BorderFg = Colour(WindowBorderFore);
  PickListSettings.BorderBg = Colour(WindowBack);
  PickListSettings.HotFg = Colour(MenuHotFore);
  PickListSettings.ListBg = Colour(MenuBack);
  PickListSettings.NormalFg = Colour(MenuFore);
  PickListSettings.HighlightFg = Colour(SelectFore);
  PickListSettings.HighlightBg = Colour(SelectBack);
  PickListSettings.LeftMark = ' ';
  PickListSettings.RightMark = ' ';
  PickListSettings.SelectMark = kTickMark;
  PickListSettings.ToggleAllowed = false;
  PickListSettings.ListEscAllowed = true;

  // Filled by position, so the order here must match the fields of HelpColoursRecord.
  HelpColours = HelpColoursRecord{static_cast<uint8_t>(Colour(HelpTextFore)), static_cast<uint8_t>(Colour(HelpTextBack)),
                                  static_cast<uint8_t>(Colour(HelpLinkFore)), static_cast<uint8_t>(Colour(HelpLinkBack)),
                                  static_cast<uint8_t>(Colour(HelpSelectFore)),
                                  static_cast<uint8_t>(Colour(HelpSelectBack))};
}

namespace {

std::string driveAndDirectory(std::string_view path) {
  if (path.empty()) return {};
  return DriveOf(path) + ":" + DirectoryOf(path);
}

// The first rule that applies. The DOS-version rule has no meaning on a
// host without DOS versions and falls through to the program's own path.
std::string findProgramDir() {
  if (ProgramInCurrentDirectory()) return driveAndDirectory(RunningProgramPath());
  // ZORVALIN is tried before ZQK. A value that yields no DOS directory is passed over, so an
  // unusable first variable does not hide a usable second one.
  for (const char* variable : {"ZORVALIN", "ZQK"}) {
    const std::string value = EnvironmentValue(variable);
    if (value.empty()) continue;
    const std::string dos = DosDirectoryFrom(value);
    if (!dos.empty()) return dos;
  }
  return driveAndDirectory(RunningProgramPath());
}

// An empty path afterwards means the program was not found; for the virus list only its presence
// is kept.
void findOutsidePrograms() {
  ScanProgram = FindOnPath("SCAN.EXE");
  NetScanProgram = FindOnPath("NETSCAN.EXE");
  CleanProgram = FindOnPath("CLEAN.EXE");
  VsumProgram = FindOnPath("VSUM.EXE");
  VirusListFound = !FindOnPath("VIRLIST.TXT").empty();
}

// FatalError and BatchSetupFailure do not return, so their cases need no break and a batch never
// falls back to default settings.
void loadBatchSetup() {
  const std::string path = WorkDir + BatchSetupName;
  if (!FileExists(path)) BatchSetupFailure();
  switch (ReadSetupFile(path, CurrentSetup)) {
    case SetupFileRead::CannotOpen: FatalError("Unable to access the batch setup file");
    case SetupFileRead::TooShort: BatchSetupFailure();
    case SetupFileRead::Read: break;
  }
}

// Outside batch mode a missing, unreadable or short file is no error: the defaults take over.
void loadCurrentSetup() {
  if (BatchMode) {
    loadBatchSetup();
    return;
  }
  const std::string path = WorkDir + "ZORVALIN.DTP";
  if (!FileExists(path) || ReadSetupFile(path, CurrentSetup) != SetupFileRead::Read) SetDefaultSetup();
}

// The host's PATH, split as the host splits it; entries that are empty or
// relative name no fixed place and are skipped.
std::vector<std::string> hostSearchPath() {
  std::vector<std::string> dirs;
  const std::string path = EnvironmentValue("PATH");
  size_t start = 0;
  // "/usr/bin:bin::/opt" splits into /usr/bin, bin, an empty entry and /opt; only the first and
  // last are kept. At the last entry end equals the size, so start moves one past it and the loop
  // stops.
  while (start <= path.size()) {
    const size_t end = std::min(path.find(':', start), path.size());
    const std::string entry = path.substr(start, end - start);
    if (!entry.empty() && entry[0] == '/') dirs.push_back(entry);
    start = end + 1;
  }
  return dirs;
}

// A found file is named by its absolute DOS form.
std::string foundAt(const std::string& dosPath) {
  std::string host;
  // Going to the host path and back turns a relative name such as .\SCAN.EXE into its absolute
  // form.
  if (!RegularFileExists(dosPath) || !DosToHost(dosPath, host)) return {};
  return HostToDos(host);
}

// Null means the letter gets no entry in the drive list.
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
  // The cut comes before the backslash is added, so even a shortened directory ends in one.
  ProgramDir = WithFinalBackslash(findProgramDir().substr(0, kMaxDirLength));
  if (WorkDir.empty()) WorkDir = ProgramDir;
  findOutsidePrograms();
  ScanReportExists = FileExists(WorkDir + "VIRUSCAN.RPT");
  CleanReportExists = FileExists(WorkDir + "VIRCLEAN.RPT");
  VirusIndexExists = FileExists(WorkDir + "ZORVALIN.VIR");
  DefaultSetupName = "SETUP";
  DriveCount = BuildDriveList();
  loadCurrentSetup();
  // Must follow loadCurrentSetup, which would otherwise overwrite the cleared option with the
  // stored one.
  if (!FileExists(ProgramDir + "ZORVALIN.DAT")) CurrentSetup.UseExternalScanFile = 0;
}

std::string FindOnPath(std::string_view name) {
  for (const std::string& candidate : {std::string(name), ".\\" + std::string(name)}) {
    const std::string found = foundAt(candidate);
    if (!found.empty()) return found;
  }
  // Reached only when the current directory has no match; the first hit along PATH wins.
  for (const std::string& hostDir : hostSearchPath()) {
    const std::string dir = HostToDos(hostDir);
    if (dir.empty()) continue;
    const std::string found = foundAt(WithFinalBackslash(dir) + std::string(name));
    if (!found.empty()) return found;
  }
  return {};
}

// Directories match too, unlike in FindOnPath, which accepts regular files only.
bool FileExists(std::string_view path) { return !FindFiles(path, kAnyAttributes).empty(); }

// Entries are packed from index 0: with only A of type 1 and C of type 2, the list holds "A: (FD)"
// and "C: (HD)" and the result is 2.
int BuildDriveList() {
  int count = 0;
  DriveList = {};
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (const char* suffix = driveTypeSuffix(DriveType(letter))) DriveList[count++] = std::string(1, letter) + suffix;
  }
  return count;
}
