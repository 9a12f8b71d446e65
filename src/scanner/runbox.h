// The run window and the boxes every run of an outside program shares.
#pragma once

#include <string_view>
#include <vector>

#include "scanner/window.h"

// The framed run window (columns 2-79, rows B+4 to B+22).
void OpenRunWindow();
// The cursor to the output rectangle's top-left corner, on.
void PlaceRunCursor();
// Runs a program in the output rectangle (columns 3-78, rows B+5 to B+21)
// in the window's text colours, the cursor on while it runs and the way
// out of it (Ctrl-C three times) on the status line. Returns the start
// result.
int RunInOutputRectangle(const OutsideProgram& program, std::string_view tail);
// The outside programs as start-up found them.
OutsideProgram ScanExe();
OutsideProgram NetScanExe();
OutsideProgram CleanExe();
// Blanks the first 60 columns of the status line.
void BlankStatusForRun();
// " Press any Key " on the bottom frame, one key, the window closed and
// the main menu's hint back.
void WaitAndCloseRunWindow();

// A warning box: its rectangle, its lines by row offset from B, the help
// topic F1 shows. The lines are padded to the box's text width.
struct BoxLine {
  int RowOffset;
  std::string_view Text;
};
struct WarningBox {
  int Col1, RowOffset1, Col2, RowOffset2;
  int TextCol, TextWidth;
  std::vector<BoxLine> Lines;
  int HelpTopic;
};
// Draws the box, sounds the alarm and waits: F1 shows help and the box
// stays, any other key closes it.
void ShowWarningBox(const WarningBox& box);
// The contact block: three lines of who to call, placed from a row on.
std::vector<BoxLine> ContactLines(int firstRowOffset);
