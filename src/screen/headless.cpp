/*
 * Plays the screen device from a script: keys, clicks and resizes queue up in gDevice, and a read
 * takes the next from the front. Presents, bells, suspends, resumes and a release are recorded
 * there for callers to query, while the text functions read the screen cells themselves.
 * UseHeadlessScreen must come before any scripting, since it clears the queue and the counters.
 */
#include "screen/headless.h"

#include <unistd.h>

#include <deque>
#include <optional>

#include "screen/backend.h"
#include "screen/cp437.h"
#include "screen/services.h"
#include "screen/video.h"

namespace {

// A scripted key, or a resize of the window.
struct HeadlessEvent {
  DecodedKey Key;
  std::optional<ScreenSize> Resize;
};

struct HeadlessDevice {
  std::deque<HeadlessEvent> Keys;
  int Rows = 50;  // rows the line mode can switch to
  ScreenSize Shown{kScreenCols, kNormalRows};
  bool Colour = true;
  int Bells = 0;
  int PresentsSinceKey = 0;
  bool Released = false;
  int Suspends = 0;
  int Resumes = 0;
  int TypedForChild[2] = {-1, -1};  // a pipe standing in for the keyboard while a child runs
  bool Unattended = false;          // nobody at a keyboard: every wait gets Esc at once
};

HeadlessDevice gDevice;

void present() { ++gDevice.PresentsSinceKey; }

// A wait with a time-out may run out of keys; only an endless wait fails.
bool readKey(int timeoutMs, DecodedKey& key) {
  // Scripted events go first even on an unattended screen; Esc is given only once the queue is
  // empty.
  if (gDevice.Keys.empty()) {
    if (gDevice.Unattended) {
      key = DecodedKey{kKeyEsc};
      return true;
    }
    if (timeoutMs >= 0) return false;
    throw HeadlessKeysExhausted();
  }
  // Copied, because pop_front destroys the queued element.
  const HeadlessEvent event = gDevice.Keys.front();
  gDevice.Keys.pop_front();
  if (event.Resize) {
    // A resize uses up its event but gives no key: `key` stays untouched and the present count
    // runs on.
    SetHeadlessSize(event.Resize->Cols, event.Resize->Rows);
    return false;
  }
  key = event.Key;
  gDevice.PresentsSinceKey = 0;
  return true;
}

void bell() { ++gDevice.Bells; }
void pause(int) {}
int deviceRows() { return gDevice.Rows; }
bool colourDevice() { return gDevice.Colour; }
void release() { gDevice.Released = true; }
void suspend() { ++gDevice.Suspends; }
void resume() { ++gDevice.Resumes; }
int rawInputFd() { return gDevice.TypedForChild[0]; }
ScreenSize shownSize() { return gDevice.Shown; }

void closeTypedPipe() {
  for (int& fd : gDevice.TypedForChild) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

}  // namespace

void ResetHeadlessDevice() {
  // Must precede the assignment, which sets both descriptors to -1 and would leave an open pipe
  // with nothing to close it.
  closeTypedPipe();
  gDevice = HeadlessDevice{};
}

void UseHeadlessScreen(int deviceRows, bool colour) {
  ResetHeadlessDevice();
  gDevice.Rows = deviceRows;
  gDevice.Colour = colour;
  // The parameter deviceRows hides the function of that name, hence the `::`.
  InstallBackend(ScreenBackend{present, readKey, bell, pause, ::deviceRows, colourDevice, release, suspend, resume,
                               rawInputFd, shownSize});
  ResetScreenServices();
}

void SetHeadlessSize(int cols, int rows) {
  gDevice.Shown = ScreenSize{cols, rows};
  // Both sizes are stored before the fit, so a query to the device during it gets the new ones.
  gDevice.Rows = rows;
  FitScreenToDevice();
}

void UseUnattendedScreen() {
  UseHeadlessScreen(kNormalRows, false);
  // Set last, because UseHeadlessScreen resets the whole device and would clear it.
  gDevice.Unattended = true;
}

void PushKey(KeyCode code) { gDevice.Keys.push_back(HeadlessEvent{DecodedKey{code}, std::nullopt}); }

void PushText(std::string_view plainKeys) {
  for (char ch : plainKeys) PushKey(KeyFromChar(ch));
}

void PushClick(int col, int row, KeyCode button) {
  gDevice.Keys.push_back(HeadlessEvent{DecodedKey{button, col, row}, std::nullopt});
}

void PushResize(int cols, int rows) { gDevice.Keys.push_back(HeadlessEvent{DecodedKey{}, ScreenSize{cols, rows}}); }

int PendingKeys() { return static_cast<int>(gDevice.Keys.size()); }

std::string RowChars(int row, int col1, int col2) {
  std::string chars;
  // Raw CP437 codes, one byte per column, unlike RowText, whose UTF-8 glyphs may take several.
  for (int col = col1; col <= col2; ++col) chars.push_back(static_cast<char>(CellAt(col, row).Char));
  return chars;
}

std::string RowText(int row) {
  std::string text;
  for (int col = 1; col <= ScreenCols; ++col) text += Cp437Glyph(CellAt(col, row).Char);
  return text;
}

std::string ScreenText() {
  std::string text;
  for (int row = 1; row <= ScreenRows; ++row) {
    if (row > 1) text += '\n';
    text += RowText(row);
  }
  return text;
}

int BellCount() { return gDevice.Bells; }
int PresentsSinceLastKey() { return gDevice.PresentsSinceKey; }
int SuspendCount() { return gDevice.Suspends; }
int ResumeCount() { return gDevice.Resumes; }

void TypeForChild(std::string_view bytes) {
  // The first call makes the pipe and later ones add to it; its write end stays open until a
  // reset.
  if (gDevice.TypedForChild[0] < 0 && ::pipe(gDevice.TypedForChild) != 0) return;
  if (::write(gDevice.TypedForChild[1], bytes.data(), bytes.size()) < 0) return;
}
bool DeviceReleased() { return gDevice.Released; }
