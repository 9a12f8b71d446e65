/*
 * Cuts the lines to the box's width and row limit first, then sizes the window from what is left.
 */
#include "dialogs/messagebox.h"

#include <algorithm>

#include "screen/colours.h"
#include "screen/keyboard.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "setup/state.h"

namespace {

constexpr int kLeft = 3;
constexpr int kRight = 78;
constexpr int kTextColumn = kLeft + 2;
// 72 characters, columns 5 to 76, which leaves a blank column before the frame at 78.
constexpr size_t kTextWidth = kRight - kLeft - 3;
constexpr int kTopRow = 2;
constexpr const char* kKeyPrompt = " Press any Key ";

// A path has no blanks to break it at, so a long line is broken where the
// box ends and nothing of it is lost.
std::vector<std::string> boxLines(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    for (size_t at = 0; at < line.size(); at += kTextWidth) out.push_back(line.substr(at, kTextWidth));
    // An empty line never enters the loop above, yet keeps its row.
    if (line.empty()) out.emplace_back();
  }
  // On 25 rows 19 lines fit, with the bottom frame on row 24 at offset 0; later lines are dropped.
  const size_t most = static_cast<size_t>(std::max(1, ScreenRows - 1 - kTopRow - 3));
  if (out.size() > most) out.resize(most);
  return out;
}

}  // namespace

void ShowMessageBox(const std::vector<std::string>& lines) {
  const std::vector<std::string> shown = boxLines(lines);
  const int top = WindowRowOffset + kTopRow;
  const int bottom = top + static_cast<int>(shown.size()) + 3;
  const int before = OpenWindowCount();
  OpenWindow(Rect{kLeft, top, kRight, bottom}, Colour(HelpTextFore), Colour(HelpTextBack), kShadowedSingleFrame);
  // No window was opened, so CloseWindow below could close one opened by another caller.
  if (OpenWindowCount() == before) return;
  for (size_t n = 0; n < shown.size(); ++n) WriteChars(kTextColumn, top + 2 + static_cast<int>(n), shown[n]);
  WriteChars(kRight - 1 - static_cast<int>(std::string_view(kKeyPrompt).size()), bottom, kKeyPrompt);
  GetKey();
  CloseWindow();
}
