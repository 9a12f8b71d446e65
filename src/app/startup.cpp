#include "app/startup.h"

#include <signal.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/cmdline.h"
#include "app/config.h"
#include "app/despatch.h"
#include "dialogs/help.h"
#include "dialogs/virusindex.h"
#include "dos/drives.h"
#include "dos/files.h"
#include "dos/find.h"
#include "dos/paths.h"
#include "dos/pathsearch.h"
#include "menu/engine.h"
#include "menu/picklist.h"
#include "menu/tree.h"
#include "scanner/memcheck.h"
#include "screen/backend.h"
#include "screen/colours.h"
#include "screen/hangup.h"
#include "screen/headless.h"
#include "screen/keyboard.h"
#include "screen/services.h"
#include "screen/terminal.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "setup/console.h"
#include "setup/setup.h"
#include "setup/setupfile.h"
#include "setup/state.h"

const char* const kTitle = "Zorvalink 1.40 English version";
// How the layers below name the program in what they tell the user.
constexpr const char* kShellName = "Zorvalink";

namespace {

constexpr uint8_t kDesktopShade = 177;
constexpr int kTitleBoxWidth = 49;

// The screen size the desktop was last drawn at.
uint64_t gDesktopDrawnAt = 0;

void printTitleLines() {
  ConsoleLine(kTitle);
  ConsoleLine("A shell for the SCAN, NETSCAN, CLEAN and VSUM virus-protection programs.");
  ConsoleLine("Press F1 for help at any time; Alt-X leaves.");
  ConsoleLine("");
}

// The options changed so far are kept as a normal end keeps them; a save
// that fails still ends the shell.
[[noreturn]] void endOnHangUp(int signal) {
  const std::string setupFile = WorkDir + "ZORVALIN.DTP";
  const bool saved = !NoWriteMode && SaveSetupFile(setupFile);
  GiveScreenBack();
  std::string why = signal == SIGTERM ? "Zorvalink was asked to end" : "The terminal of Zorvalink hung up";
  if (NoWriteMode) why += "; no setup is written in no-write mode.";
  else if (saved) why += "; the setup was saved to " + setupFile + ".";
  else why += "; the setup could not be saved to " + setupFile + ".";
  ErrorLine(why);
  std::exit(kExitSignalBase + signal);
}

// Without a drive for the current directory the shell would have to guess
// one, and a "current directory" scan would widen to a whole drive.
bool currentDirectoryOnADrive(std::string& problem) {
  std::string dir;
  if (CurrentDirectoryMapped(dir)) return true;
  problem = "Zorvalink cannot start in " + dir + ": no drive of the drive map holds it (" + DriveMapText() +
            "). Start Zorvalink inside one of these directories, or add a drive for this one to " +
            kDriveMapVariable + ", e.g. " + kDriveMapVariable + "=\"...;E=" + dir + "\".";
  return false;
}

// A batch run needs nobody at a terminal: started from cron or a script it
// runs on a screen nobody sees.
bool chooseScreen(std::string& problem) {
  if (UseTerminalScreen(kShellName, problem)) return true;
  if (!CommandLineAsksForBatch()) return false;
  UseUnattendedScreen();
  return true;
}

void blankLine(int row) { WriteAt(1, row, Colour(MenuFore), Colour(MenuBack), std::string(ScreenCols, ' ')); }

// A quarter of the rows puts the centred boxes in the middle of 43 and 50
// rows. On fewer they must still end above the status line; on more they
// keep to the middle.
int rowOffsetFor(int rows) {
  if (rows <= kNormalRows) return 0;
  const int spare = rows - kNormalRows;
  return std::clamp(rows / 4, spare / 2, spare);
}

// The whole screen from the shell's state, at its present size: the title
// line, the shade, the status line and the title box.
void paintDesktop() {
  WindowRowOffset = rowOffsetFor(ScreenRows);
  blankLine(1);
  FillArea(Rect{1, 2, ScreenCols, ScreenRows - 1}, Colour(DesktopFore), Colour(DesktopBack), kDesktopShade);
  blankLine(ScreenRows);
  DrawBox(Rect{15, WindowRowOffset + 9, 65, WindowRowOffset + 17}, Colour(DesktopFore), Colour(DesktopBack), 1);
  WriteChars(16, WindowRowOffset + 10, CentreText(kTitle, kTitleBoxWidth, ' '));
  GotoXY(1, ScreenRows + 1);
  CursorOff();
  gDesktopDrawnAt = ScreenResizes();
}

// Under the menus: after the screen changed size, the desktop and the menu
// bar again, and the menu engine draws its boxes over them.
bool redrawDesktopAfterResize() {
  if (ScreenResizes() == gDesktopDrawnAt) return false;
  paintDesktop();
  DrawMenuBar();
  return true;
}

}  // namespace

// The services and the engines' defaults, before the main sequence. A drive
// map that cannot be understood, or no usable terminal, ends the start
// before anything is drawn or written.
int Main(int argc, char** argv) {
  ProgramArguments.assign(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (AnswerHelpOrVersion()) return kExitNormal;
  std::string problem;
  if (!LoadDriveMapFromEnvironment(kShellName, problem) || !currentDirectoryOnADrive(problem) || !chooseScreen(problem)) {
    ProblemLines(problem);
    return kExitCannotStart;
  }
  InitScreenServices();
  PickListInit();
  HelpInit();
  MenuInit();
  return RunMainSequence();
}

int RunMainSequence() {
  WorkDir.clear();
  BatchMode = false;
  ColourScreen = ColourAdapter();
  printTitleLines();
  SkipMemoryCheck = false;
  NoWriteMode = false;
  RebootAfterBatch = false;
  if (!ProgramArguments.empty()) ReadCommandLine();
  // The outside programs and the virus list are looked for in the same
  // directories along PATH: each is listed once for all of them. Nothing
  // runs that could change them before the memory check.
  KeepDirectoryListings();
  DrawDesktop();
  // A shell killed while saving leaves its new file beside the old one.
  if (!NoWriteMode) RemoveLeftReplacements(WorkDir);
  SetHangUpAction(endOnHangUp);
  if (!FileExists(WorkDir + "ZORVALIN.VIR")) BuildVirusIndex();
  else CheckVirusListStamp();
  ForgetDirectoryListings();
  BuildMenuTree(MainDespatcher, MainKeyHook);
  MenuSettings.Backdrop = redrawDesktopAfterResize;
  if (!SkipMemoryCheck && !CheckMemory()) {
    ShutDown();
    return OutcomeExitCode();
  }
  if (BatchMode) RunBatch();
  else RunMenuBar();
  ShutDown();
  return OutcomeExitCode();
}

// The row offset is known before the configuration is read: a fatal error
// there shows its box centred on it.
void DrawDesktop() {
  WindowRowOffset = rowOffsetFor(ScreenRows);
  LoadConfiguration();
  SaveScreen(kDosScreenSlot);
  paintDesktop();
  ExitRequested = false;
}

void ResetDesktop() { gDesktopDrawnAt = 0; }

// Any difference, older or newer, means the list changed.
void CheckVirusListStamp() {
  const std::string list = FindOnPath("VIRLIST.TXT");
  uint32_t stamp = 0;
  if (list.empty() || !FileDosTime(list, stamp)) return;
  if (stamp != VirusListStampOf(CurrentSetup)) BuildVirusIndex();
}

void ShutDown() {
  blankLine(1);
  blankLine(ScreenRows);
  if (!NoWriteMode) WriteSetupFile(WorkDir + "ZORVALIN.DTP");
  PrintOutcome();
}

void BatchSetupFailure() {
  BulletLine("Unable to access Setup file " + WorkDir + BatchSetupName);
  BulletLine("Exiting!");
  AlarmBeep();
  std::exit(kExitBatchSetupFailure);
}

