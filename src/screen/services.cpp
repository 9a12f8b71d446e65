#include "screen/services.h"

#include <algorithm>

#include "screen/backend.h"
#include "screen/keyboard.h"
#include "screen/video.h"
#include "screen/windows.h"

namespace {

constexpr int kManyRows = 50;
constexpr int kEgaRows = 43;

// The rows the line mode asks for at least.
int gModeRows = kNormalRows;
int gStartModeRows = kNormalRows;
CursorShape gStartShape = CursorShape::Underline;

// The one rule for the screen's size: the device's, with the mode's rows at
// least. A mode set clears the screen; a device that changed size keeps it.
enum class Cells { Cleared, Kept };

void fitToDevice(Cells cells) {
  const ScreenSize shown = BackendShownSize();
  const int rows = std::max(shown.Rows, gModeRows);
  if (cells == Cells::Kept) ResizeScreen(shown.Cols, rows);
  else SetScreenSize(shown.Cols, rows);
}

void setMode(int rows) {
  gModeRows = rows;
  fitToDevice(Cells::Cleared);
}

}  // namespace

void InitScreenServices() {
  ResetVideo();
  ResetWindows();
  gModeRows = kNormalRows;
  fitToDevice(Cells::Cleared);
  gStartModeRows = gModeRows;
  gStartShape = Cursor().Shape;
}

void SetManyLines() {
  const int device = BackendDeviceRows();
  if (device >= kManyRows) setMode(kManyRows);
  else if (device >= kEgaRows) setMode(kEgaRows);
}

void SetNormalLines() { setMode(kNormalRows); }

void RestoreStartMode() {
  setMode(gStartModeRows);
  CursorState cursor = Cursor();
  cursor.Shape = gStartShape;
  SetCursor(cursor);
}

void FitScreenToDevice() { fitToDevice(Cells::Kept); }

bool ColourAdapter() { return BackendColourDevice(); }

void ResetScreenServices() {
  InitScreenServices();
  ResetKeyboard();
}
