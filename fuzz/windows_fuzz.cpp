// A child's output drawn in its window byte by byte, and boxes opened over
// any rectangle, on screen or off it.
// Input: four bytes of output rectangle, an attribute, a mode byte, four
// bytes of box rectangle, a box style, then the output bytes.
#include <string_view>

#include "fuzz_support.h"
#include "scanner/window.h"
#include "screen/video.h"
#include "screen/windows.h"

namespace {

// Rectangles reach somewhat past the screen on every side.
int coordinate(uint8_t byte) { return static_cast<int>(byte % 96) - 8; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kHead = 11;
  if (size < kHead) return 0;
  fuzz::FreshShell();
  const uint8_t mode = data[5];
  if (mode & 1) SetScreenRows(kMaxScreenRows);
  const Rect out{coordinate(data[0]), coordinate(data[1]), coordinate(data[2]), coordinate(data[3])};
  const Rect box{coordinate(data[6]), coordinate(data[7]), coordinate(data[8]), coordinate(data[9])};
  const int style = data[10] % 12;
  const std::string_view bytes = fuzz::AsText(data + kHead, size - kHead);

  OpenWindow(box, data[4] & 15, data[4] >> 4, style);
  if (mode & 2) OpenGrowingWindow(out, 15, 1, style);
  if (OpenOutputWindow(out.Col1, out.Row1, out.Col2, out.Row2, data[4])) {
    if (mode & 4) {
      PutWindowText(bytes);
      FlushWindowText();
    } else {
      for (char ch : bytes) PutWindowChar(static_cast<uint8_t>(ch));
    }
    PutWindowLine("Cannot start SCAN.EXE");
  }
  const std::string saved = SaveArea(box);
  RestoreArea(box, saved);
  RestoreArea(out, bytes);
  ScrollAreaUp(box, data[4]);
  if (mode & 2) CloseWindow();
  CloseWindow();
  return 0;
}
