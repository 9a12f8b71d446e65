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

// A command shell starts on a clear screen; a full-screen program such as
// VSUM keeps a screen of its own, and the user's lines from before the
// shell started (its title lines among them) stay where they were.
void handScreenOver(bool clearTerminal) {
  SaveScreen(kFullScreenSlot);
  FillArea(Rect{1, 1, ScreenCols, ScreenRows}, 7, 0, ' ');
  GotoXY(1, 1);
  CursorOn();
  BackendSuspend();
  if (clearTerminal) ClearTerminal();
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
  handScreenOver(true);
  ExecCommandShell(kDosPrompt);
  takeScreenBack();
  NoteCleanReport();
  NoteScanReport();
}

void RunVirusInfo() {
  handScreenOver(false);
  ExecShrunk(VsumProgram);
  takeScreenBack();
  ShowStatus(kMainMenuHint);
}
