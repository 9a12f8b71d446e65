#include "scanner/dosshell.h"

#include "dos/fullscreen.h"
#include "dos/pathsearch.h"
#include "scanner/reports.h"
#include "screen/backend.h"
#include "screen/status.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "setup/state.h"

namespace {

// Slot 1 keeps the screen the shell found at start-up.
constexpr int kFullScreenSlot = 2;
constexpr char kDosPrompt[] = "[Type EXIT to return to Zorvalink !]\r\n>> $P$G";

void handScreenOver() {
  SaveScreen(kFullScreenSlot);
  FillArea(Rect{1, 1, kScreenCols, ScreenRows}, 7, 0, ' ');
  GotoXY(1, 1);
  CursorOn();
  BackendSuspend();
  ClearTerminal();
}

// The saved screen goes back before the terminal is taken again, so the
// repaint shows the desktop at once rather than the cleared screen.
void takeScreenBack() {
  CursorOff();
  RestoreScreen(kFullScreenSlot);
  DropScreen(kFullScreenSlot);
  BackendResume();
}

}  // namespace

// The user may have made or deleted the reports in the meantime.
void ShellToDos() {
  handScreenOver();
  ExecCommandShell(kDosPrompt);
  takeScreenBack();
  NoteCleanReport();
  NoteScanReport();
}

void RunVirusInfo() {
  handScreenOver();
  ExecShrunk(VsumProgram);
  takeScreenBack();
  ShowStatus(kMainMenuHint);
}
