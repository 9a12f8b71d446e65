/*
 * Runs the scanner for one validation-code function at a time: each entry point gets its switch
 * from AvFunctionSwitch, and RunAvFunction builds the full tail around it and shows the run in a
 * window.
 */
#include "scanner/avfunctions.h"

#include <string>

#include "scanner/avcommand.h"
#include "scanner/runbox.h"
#include "screen/video.h"
#include "setup/state.h"

namespace {

// Memory only: the functions do nothing at all, not even open a window.
void RunAvFunction(const std::string& functionSwitch) {
  const auto tail = AvCommandTail(functionSwitch);
  if (!tail) return;
  OpenRunWindow();
  // Blanks the bottom screen row before the cursor is placed for the scanner's output.
  WriteChars(1, ScreenRows, std::string(ScreenCols, ' '));
  PlaceRunCursor();
  RunInOutputRectangle(ScanExe(), *tail);
  WaitAndCloseRunWindow();
}

}  // namespace

void AddAvCodes() { RunAvFunction(AvFunctionSwitch(AvFunction::AddAv)); }
void RemoveAvCodes() { RunAvFunction(AvFunctionSwitch(AvFunction::RemoveAv)); }
void SearchWithoutRdAv() { RunAvFunction(AvFunctionSwitch(AvFunction::SearchWithoutRdAv)); }
void AddRdAvCodes() { RunAvFunction(AvFunctionSwitch(AvFunction::AddRdAv)); }
void RemoveRdAvCodes() { RunAvFunction(AvFunctionSwitch(AvFunction::RemoveRdAv)); }
