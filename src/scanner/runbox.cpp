/*
 * Frames the run of an outside program on screen: callers open the run window, place the cursor,
 * run the program and close the window at the end. Window and box rows count from WindowRowOffset,
 * so they shift together. A warning box closes its own window before it returns.
 */
#include "scanner/runbox.h"

#include <string>

#include "dialogs/help.h"
#include "scanner/contact.h"
#include "scanner/window.h"
#include "screen/colours.h"
#include "screen/keyboard.h"
#include "screen/status.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "setup/ending.h"
#include "setup/state.h"

namespace {

constexpr int kStatusBlanks = 60;
// Right-aligned in the status line's last columns, which a run leaves free.
constexpr std::string_view kWayOutHint = "~Ctrl-C~ x3 - Abort";

// Exactly `width` bytes come back: longer text is cut, shorter text gets blanks.
std::string padded(std::string_view text, int width) {
  std::string line(text.substr(0, static_cast<size_t>(width)));
  line.resize(static_cast<size_t>(width), ' ');
  return line;
}

}  // namespace

void OpenRunWindow() {
  const int rowOffset = WindowRowOffset;
  OpenWindow(Rect{2, rowOffset + 4, 79, rowOffset + 22}, Colour(WindowBorderFore), Colour(WindowBack),
             kShadowedSingleFrame);
}

// RunInWindow starts the output at the cursor it finds, so this has to come before the run.
void PlaceRunCursor() {
  GotoXY(3, WindowRowOffset + 5);
  CursorOn();
}

// The way out is shown only while the program runs.
int RunInOutputRectangle(const OutsideProgram& program, std::string_view tail) {
  const int rowOffset = WindowRowOffset;
  // Both ends are inclusive, hence the + 1: a hint 17 columns wide on an 80-column screen takes
  // columns 64 to 80.
  const Rect hintArea{ScreenCols + 1 - HintWidth(kWayOutHint), ScreenRows, ScreenCols, ScreenRows};
  // Saved before the hint is drawn, or the restore would bring back the hint itself.
  const std::string underHint = SaveArea(hintArea);
  ShowStatusAt(hintArea.Col1, kWayOutHint);
  const int result = RunInWindow(program, tail, 3, rowOffset + 5, 78, rowOffset + 21,
                                 MakeAttr(Colour(WindowTextFore), Colour(WindowBack)));
  RestoreArea(hintArea, underHint);
  CursorOff();
  return result;
}

OutsideProgram ScanExe() { return {kScanExe, ScanProgram}; }
OutsideProgram NetScanExe() { return {kNetScanExe, NetScanProgram}; }
OutsideProgram CleanExe() { return {kCleanExe, CleanProgram}; }

void BlankStatusForRun() { WriteChars(1, ScreenRows, std::string(kStatusBlanks, ' ')); }

// The key wait keeps the program's last output readable; closing at once would take it away.
void WaitAndCloseRunWindow() {
  WriteAt(64, WindowRowOffset + 22, Colour(MessageFore), Colour(MessageBack), " Press any Key ");
  GetKey();
  CloseWindow();
  ShowStatus(kMainMenuHint);
}

void ShowWarningBox(const WarningBox& box) {
  const int rowOffset = WindowRowOffset;
  OpenWindow(Rect{box.Col1, rowOffset + box.RowOffset1, box.Col2, rowOffset + box.RowOffset2}, Colour(AlertFore),
             Colour(AlertBack), kShadowedSingleFrame);
  for (const BoxLine& line : box.Lines)
    WriteChars(box.TextCol, rowOffset + line.RowOffset, padded(line.Text, box.TextWidth));
  // Sounds once: coming back from help only waits for the next key.
  AlarmBeep();
  while (GetKey() == kKeyF1) ShowHelp(box.HelpTopic);
  CloseWindow();
}

// With firstRowOffset 16 the lines stand at 16, 17 and 18. The texts are views of constants, so
// they stay valid after the return.
std::vector<BoxLine> ContactLines(int firstRowOffset) {
  std::vector<BoxLine> lines;
  for (int i = 0; i < kContactLines; ++i) lines.push_back(BoxLine{firstRowOffset + i, kContactBlock[i]});
  return lines;
}
