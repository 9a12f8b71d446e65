/*
 * Cuts a hint at its "~" marks into runs of two colours and writes them one after another on the
 * last screen row. The full-row and the from-a-column hint share one writer and differ only in the
 * blanks added at the end, which wipe what an older, longer hint left behind.
 */
#include "screen/status.h"

#include <algorithm>
#include <string>

#include "screen/colours.h"
#include "screen/video.h"

const char* const kMainMenuHint = " ~F1~ - Help  ~\x18~,~\x19~,~\x1A~,~\x1B~ - Move  ~Enter~ - Select";
const char* const kSubMenuHint = " ~F1~ - Help  ~\x18~,~\x19~ - Move  ~Enter~ - Select  ~Esc~ - Last menu";
const char* const kFieldHint = " ~F1~ - Help  ~\x1A~,~\x1B~ - Move  ~Enter~ - Accept  ~Esc~ - Abandon";
const char* const kListHint = " ~F1~ - Help  ~\x18~,~\x19~ - Move  ~Enter~ - Accept  ~Esc~ - Abandon";

namespace {

// Writes the hint from `col` on, then `blanks` blanks in the plain colour.
void writeHint(int col, std::string_view text, int blanks) {
  const int plainFore = Colour(MenuFore), hotFore = Colour(MenuHotFore), back = Colour(MenuBack);
  std::string_view rest = text;
  for (size_t tilde = rest.find('~'); tilde != std::string_view::npos; tilde = rest.find('~')) {
    WriteAt(col, ScreenRows, plainFore, back, rest.substr(0, tilde));
    col += static_cast<int>(tilde);
    rest.remove_prefix(tilde + 1);
    const size_t closing = rest.find('~');
    if (closing == std::string_view::npos) {
      // An unpaired "~": the rest goes out plain, starting one column back.
      col = std::max(1, col - 1);
      break;
    }
    WriteAt(col, ScreenRows, hotFore, back, rest.substr(0, closing));
    col += static_cast<int>(closing);
    rest.remove_prefix(closing + 1);
  }
  std::string tail(rest);
  // A hint wider than the screen gives a negative count, which the cast would turn into a huge
  // one.
  tail.append(static_cast<size_t>(std::max(0, blanks)), ' ');
  WriteAt(col, ScreenRows, plainFore, back, tail);
}

}  // namespace

// On 80 columns " ~F1~ - Help" is 12 bytes and 10 columns wide, so 70 blanks follow.
void ShowStatus(std::string_view text) { writeHint(1, text, ScreenCols - HintWidth(text)); }

void ShowStatusAt(int col, std::string_view text) { writeHint(col, text, 0); }

int HintWidth(std::string_view text) {
  return static_cast<int>(text.size() - std::count(text.begin(), text.end(), '~'));
}
