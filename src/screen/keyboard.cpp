#include "screen/keyboard.h"

#include <algorithm>

#include "screen/backend.h"
#include "screen/video.h"

namespace {

constexpr int kWaitStepMs = 100;

MousePosition gLastMouse;

// Dropped keys (Code -1) are not keys: the read goes on.
bool readKey(int timeoutMs, KeyCode& code) {
  DecodedKey key;
  do {
    if (!BackendReadKey(timeoutMs, key)) return false;
  } while (key.Code < 0);
  code = static_cast<KeyCode>(key.Code);
  gLastMouse = MousePosition{key.Col, key.Row};
  return true;
}

}  // namespace

MousePosition LastMousePosition() { return gLastMouse; }

void ResetKeyboard() {
  gLastMouse = MousePosition{};
}

KeyCode GetKey() {
  BackendPresent();
  KeyCode code = 0;
  while (!readKey(-1, code)) {
  }
  return code;
}

// The present may itself take a new size that came in before the call.
bool GetKeyUntilResize(KeyCode& key) {
  const uint64_t size = ScreenResizes();
  BackendPresent();
  while (ScreenResizes() == size)
    if (readKey(-1, key)) return true;
  return false;
}

void WaitOrKey(int ms) {
  BackendPresent();
  KeyCode code = 0;
  for (int waited = 0; waited < ms; waited += kWaitStepMs) {
    if (readKey(std::min(kWaitStepMs, ms - waited), code)) return;
  }
}

KeyCode FlashLine(int col, int row, int fore, int back, std::string_view text) {
  // The line may run on into the next rows; keep whole rows to put them back.
  const int cells = std::max(1, static_cast<int>(text.size()));
  const int endRow = std::min(ScreenRows, row + (col - 1 + cells - 1) / ScreenCols);
  const Rect kept{1, row, ScreenCols, endRow};
  const std::string saved = SaveArea(kept);
  WriteAt(col, row, fore, back, text);
  const KeyCode key = GetKey();
  RestoreArea(kept, saved);
  return key;
}

void Beep() { BackendBell(); }
