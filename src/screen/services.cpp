#include "screen/services.h"

#include "screen/backend.h"
#include "screen/keyboard.h"
#include "screen/video.h"
#include "screen/windows.h"

namespace {

constexpr int kManyRows = 50;
constexpr int kEgaRows = 43;

int gStartRows = kNormalRows;
CursorShape gStartShape = CursorShape::Underline;

}  // namespace

void InitScreenServices() {
  ResetVideo();
  ResetWindows();
  gStartRows = ScreenRows;
  gStartShape = Cursor().Shape;
}

void SetManyLines() {
  const int device = BackendDeviceRows();
  if (device >= kManyRows) SetScreenRows(kManyRows);
  else if (device >= kEgaRows) SetScreenRows(kEgaRows);
}

void SetNormalLines() { SetScreenRows(kNormalRows); }

void RestoreStartMode() {
  SetScreenRows(gStartRows);
  CursorState cursor = Cursor();
  cursor.Shape = gStartShape;
  SetCursor(cursor);
}

bool ColourAdapter() { return BackendColourDevice(); }

void ResetScreenServices() {
  InitScreenServices();
  ResetKeyboard();
}
